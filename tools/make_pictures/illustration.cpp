/*
 * Draws small pictures of a lettered and numbered card, and a banner containing one, then writes
 * images as 24-bit BMP files. Draw picks a layout and paints through a Canvas, which owns the
 * pixels until take() hands them over. DrawCard serves both the single cards and the banner, so a
 * change there shows in each of them. Painting has no layers: later calls overwrite earlier ones,
 * and the order of the fills, texts and lines shapes the result. BitmapFile is independent of the
 * drawing and takes a finished Image.
 */
#include "illustration.h"

#include <string_view>

#include "glyphs.h"

namespace pictures {
namespace {

constexpr Rgb kLine{0x60, 0x60, 0x60};
constexpr Rgb kHeadingInk{0x10, 0x30, 0x90};
constexpr Rgb kValueInk{0x00, 0x00, 0x00};

// The example card's values, two digits a cell.
constexpr std::string_view kValues[] = {"13", "15", "23", "45", "55", "99", "15", "21", "16", "45",
                                        "72", "33", "55", "66", "88", "31", "54", "01", "45", "08"};

// Sizes in pixels. The width must equal heading_width + columns * cell_width, and the height
// likewise, or the last grid line misses the card's edge: for kAcross 23 + 5 * 24 = 143 and 19 + 4
// * 25 = 119. columns * rows must not exceed the 20 entries of kValues.
struct Layout {
    int width, height;
    int heading_width;   // the column of row headings
    int heading_height;  // the row of column headings
    int cell_width, cell_height;
    int columns, rows;
};
constexpr Layout kAcross{143, 119, 23, 19, 24, 25, 5, 4};
constexpr Layout kDown{143, 118, 23, 18, 24, 25, 5, 4};
constexpr Layout kBannerCard{98, 68, 18, 14, 20, 18, 4, 3};

// The banner: the program's name on a blue gradient, a small card on the right.
constexpr int kBannerWidth = 336;
constexpr int kBannerHeight = 88;
constexpr Rgb kGradientLeft{0x12, 0x3A, 0x7A};
constexpr Rgb kGradientRight{0x3E, 0x7E, 0xC8};
constexpr Rgb kTitleInk{0xFF, 0xFF, 0xFF};
constexpr Rgb kSubtitleInk{0xC8, 0xDC, 0xFF};
constexpr Rgb kShadow{0x0A, 0x1E, 0x40};
// The card and its shadow, three pixels further right and down, end at 226 + 3 + 98 = 327 and 10 +
// 3 + 68 = 81, inside the 336 by 88 banner.
constexpr int kCardLeft = 226;
constexpr int kCardTop = 10;

// A drawing surface that starts out filled with kCell. Pixels are stored row by row from the top,
// and drawing outside the image is clipped in put().
class Canvas {
public:
    Canvas(int width, int height) {
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(static_cast<std::size_t>(width * height), kCell);
    }

    void fill(int x, int y, int width, int height, Rgb colour) {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column) put(column, row, colour);
    }

    // Text centred in the box, each glyph pixel drawn `scale` pixels square.
    void text(std::string_view text, int x, int y, int width, int height, int scale, Rgb ink) {
        const int count = static_cast<int>(text.size());
        // Glyphs are one font pixel apart, with no gap after the last: "13" at scale 1 is 2 * 5 +
        // 1 = 11 wide and starts (24 - 11) / 2 = 6 pixels into a 24-pixel cell.
        const int text_width = (count * kGlyphWidth + (count - 1)) * scale;
        const int left = x + (width - text_width) / 2;
        const int top = y + (height - kGlyphHeight * scale) / 2;
        for (int i = 0; i < count; ++i) glyph(text[static_cast<std::size_t>(i)], left + i * (kGlyphWidth + 1) * scale, top, scale, ink);
    }

    // Moves the pixels out, so this must be the last call on a canvas.
    Image take() { return std::move(image_); }

private:
    void put(int x, int y, Rgb colour) {
        // Without the check on x, a pixel past the right edge would land at the start of the next
        // row.
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        image_.pixels[static_cast<std::size_t>(y * image_.width + x)] = colour;
    }

    void glyph(char c, int x, int y, int scale, Rgb ink) {
        const auto* rows = GlyphRows(c);
        // A character without a glyph is left blank but keeps its place, because positions come
        // from the index in the text.
        if (!rows) return;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if ((*rows)[static_cast<std::size_t>(row)] & (0x10 >> column))
                    fill(x + column * scale, y + row * scale, scale, scale, ink);
    }

    Image image_;
};

// A card grid with its headings at (left, top): letters over the columns (across) or
// down the side.
void DrawCard(Canvas& canvas, int left, int top, const Layout& l, bool across) {
    canvas.fill(left, top, l.width, l.height, kCell);
    canvas.fill(left, top, l.width, l.heading_height, across ? kLetterHeading : kNumberHeading);
    canvas.fill(left, top, l.heading_width, l.height, across ? kNumberHeading : kLetterHeading);
    // Repaints the corner where the two heading strips overlap. It matters when the letters run
    // down the side, since the strip before it has just given the corner the letter colour.
    canvas.fill(left, top, l.heading_width, l.heading_height, kNumberHeading);
    for (int column = 0; column < l.columns; ++column) {
        const char heading = across ? static_cast<char>('A' + column) : static_cast<char>('1' + column);
        // The view points at the local heading, which is fine as long as text() draws at once and
        // keeps nothing.
        canvas.text(std::string_view(&heading, 1), left + l.heading_width + column * l.cell_width, top, l.cell_width,
                    l.heading_height, 2, kHeadingInk);
    }
    for (int row = 0; row < l.rows; ++row) {
        const char heading = across ? static_cast<char>('1' + row) : static_cast<char>('A' + row);
        const int row_top = top + l.heading_height + row * l.cell_height;
        canvas.text(std::string_view(&heading, 1), left, row_top, l.heading_width, l.cell_height, 2, kHeadingInk);
        for (int column = 0; column < l.columns; ++column)
            canvas.text(kValues[row * l.columns + column], left + l.heading_width + column * l.cell_width, row_top,
                        l.cell_width, l.cell_height, 1, kValueInk);
    }
    // Grid lines, the outer frame included.
    for (int column = 0; column <= l.columns; ++column) {
        // Each line takes the last pixel column of its cell. In kAcross the final one is at 23 + 5
        // * 24 - 1 = 142, which is also the right edge of the frame.
        const int x = column == 0 ? l.heading_width - 1 : l.heading_width + column * l.cell_width - 1;
        canvas.fill(left + x, top, 1, l.height, kLine);
    }
    for (int row = 0; row <= l.rows; ++row) {
        const int y = row == 0 ? l.heading_height - 1 : l.heading_height + row * l.cell_height - 1;
        canvas.fill(left, top + y, l.width, 1, kLine);
    }
    // The loops give the right and bottom edges; these two fills add the top and left.
    canvas.fill(left, top, l.width, 1, kLine);
    canvas.fill(left, top, 1, l.height, kLine);
}

// Linear step between two colour bytes: step 0 gives from, step == steps gives to, and steps must
// not be 0. Multiplying before dividing keeps the precision, and int arithmetic allows a falling
// gradient. From 18 to 62 at step 167 of 335 the result is 18 + 7348 / 335 = 39.
std::uint8_t Blend(std::uint8_t from, std::uint8_t to, int step, int steps) {
    return static_cast<std::uint8_t>(from + (to - from) * step / steps);
}

Image DrawBanner() {
    Canvas canvas(kBannerWidth, kBannerHeight);
    // One-pixel columns; dividing by kBannerWidth - 1 makes the last column reach kGradientRight
    // exactly.
    for (int x = 0; x < kBannerWidth; ++x) {
        const Rgb colour{Blend(kGradientLeft.red, kGradientRight.red, x, kBannerWidth - 1),
                         Blend(kGradientLeft.green, kGradientRight.green, x, kBannerWidth - 1),
                         Blend(kGradientLeft.blue, kGradientRight.blue, x, kBannerWidth - 1)};
        canvas.fill(x, 0, 1, kBannerHeight, colour);
    }
    // The shadow goes first, two pixels right and down, so that the title covers most of it.
    canvas.text("TESSARO", 14, 14, 200, 36, 4, kShadow);
    canvas.text("TESSARO", 12, 12, 200, 36, 4, kTitleInk);
    canvas.text("SECURITY CARDS", 12, 54, 200, 20, 2, kSubtitleInk);
    // DrawCard paints over this rectangle, leaving a three-pixel strip at the right and bottom as
    // the shadow.
    canvas.fill(kCardLeft + 3, kCardTop + 3, kBannerCard.width, kBannerCard.height, kShadow);
    DrawCard(canvas, kCardLeft, kCardTop, kBannerCard, true);
    return canvas.take();
}

}  // namespace

Image Draw(Illustration which) {
    // The banner has its own composition. Of the rest, Across selects kAcross, and a value other
    // than that gets kDown.
    if (which == Illustration::Banner) return DrawBanner();
    const bool across = which == Illustration::Across;
    const Layout& l = across ? kAcross : kDown;
    Canvas canvas(l.width, l.height);
    DrawCard(canvas, 0, 0, l, across);
    return canvas.take();
}

// Produces a complete uncompressed BMP: a 14-byte file header, a 40-byte info header, then the
// pixel rows. Numbers are written byte by byte in little-endian order, so the result depends on
// neither struct padding nor the host's byte order.
std::vector<std::uint8_t> BitmapFile(const Image& image) {
    constexpr std::uint32_t kHeadersSize = 14 + 40;
    // BMP rows are padded to a multiple of four bytes: 143 pixels take 429 bytes, rounded up to
    // 432.
    const std::uint32_t row_size = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t pixels_size = row_size * static_cast<std::uint32_t>(image.height);
    std::vector<std::uint8_t> file;
    const auto put16 = [&](std::uint32_t value) {
        file.push_back(static_cast<std::uint8_t>(value));
        file.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    const auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    file.push_back('B');
    file.push_back('M');
    put32(kHeadersSize + pixels_size);
    put32(0);
    // Where the pixels start: right after the headers, as there is no palette.
    put32(kHeadersSize);
    put32(40);
    put32(static_cast<std::uint32_t>(image.width));
    put32(static_cast<std::uint32_t>(image.height));  // positive: rows stored from the bottom
    put16(1);
    put16(24);
    put32(0);  // no compression
    put32(pixels_size);
    put32(3780);  // 96 DPI in pixels per metre
    put32(3780);
    put32(0);
    put32(0);
    for (int y = image.height - 1; y >= 0; --y) {
        // Padding is measured from the start of the row. The headers take 54 bytes, which is not a
        // multiple of four, so aligning the file size itself would shift the rows.
        const std::size_t start = file.size();
        for (int x = 0; x < image.width; ++x) {
            const Rgb p = image.at(x, y);
            file.insert(file.end(), {p.blue, p.green, p.red});
        }
        file.resize(start + row_size, 0);
    }
    return file;
}

}  // namespace pictures
