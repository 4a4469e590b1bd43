#include "program_icon.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "glyphs.h"

namespace pictures {
namespace {

constexpr Rgba kGridLine{0xA8, 0xBE, 0xD6, 0xFF};
constexpr Rgba kShadow{0x00, 0x00, 0x00, 0x48};
constexpr Rgba kHeadingInk{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba kValueInk{0x2A, 0x3A, 0x4E, 0xFF};
constexpr int kDataColumns = 3;
constexpr int kDataRows = 3;
constexpr int kMarkedColumn = 2;  // column and row 0 are the headings
constexpr int kMarkedRow = 2;
constexpr std::string_view kColumnHeadings[] = {"A", "B", "C"};
constexpr std::string_view kRowHeadings[] = {"1", "2", "3"};
constexpr std::string_view kValues[kDataRows][kDataColumns] = {{"13", "45", "72"}, {"08", "36", "91"},
                                                               {"54", "27", "60"}};
// The heading column is a little narrower than a data column, rows a little lower than
// columns are wide, as on the printed cards.
constexpr double kHeadingColumnShare = 0.8;
constexpr double kRowHeightShare = 0.75;
// Headings are written no taller than this share of their row, and only where a row has
// room for the font with a pixel above and below.
constexpr double kHeadingTextShare = 0.6;
constexpr double kValueTextShare = 0.45;

// A rectangle in pixel units with rounded corners (radius 0: square ones).
struct Box {
    double left, top, right, bottom, radius = 0;

    bool contains(double x, double y) const {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
        const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
        return dx * dx + dy * dy <= radius * radius;
    }
};

struct Layer {
    Box shape;
    Rgba colour;
    std::optional<Box> clip;  // drawn only inside it as well
};

// The card laid out on whole pixels of one icon size.
class Card {
public:
    explicit Card(int size) {
        const int margin = std::max(1, static_cast<int>(std::lround(size / 32.0)));
        frame_ = std::max(1, size / 16);
        line_ = std::max(1, static_cast<int>(std::lround(size / 48.0)));
        const int width = size - 2 * margin;
        const int inner_width = width - 2 * frame_ - kDataColumns * line_;
        cell_width_ = static_cast<int>(std::lround(inner_width / (kDataColumns + kHeadingColumnShare)));
        heading_width_ = inner_width - kDataColumns * cell_width_;
        cell_height_ = std::max(1, static_cast<int>(std::lround(cell_width_ * kRowHeightShare)));
        const int height = 2 * frame_ + (kDataRows + 1) * cell_height_ + kDataRows * line_;
        left_ = margin;
        top_ = (size - height) / 2;
        const double radius = std::max(1.5, size * 0.09);
        outline_ = {double(left_), double(top_), double(left_ + width), double(top_ + height), radius};
        inside_ = {outline_.left + frame_, outline_.top + frame_, outline_.right - frame_, outline_.bottom - frame_,
                   std::max(0.0, radius - frame_)};
        shadow_ = size >= 32;
        drop_ = std::max(1, size / 48);
    }

    // Column and row 0 are the headings.
    Box cell(int column, int row) const {
        const int x = left_ + frame_ + (column == 0 ? 0 : heading_width_ + (column - 1) * cell_width_ + column * line_);
        const int y = top_ + frame_ + row * (cell_height_ + line_);
        const int w = column == 0 ? heading_width_ : cell_width_;
        return {double(x), double(y), double(x + w), double(y + cell_height_)};
    }

    std::vector<Layer> layers() const {
        std::vector<Layer> result;
        if (shadow_)
            result.push_back({{outline_.left, outline_.top + drop_, outline_.right, outline_.bottom + drop_, outline_.radius},
                              kShadow, {}});
        result.push_back({outline_, kIconFrame, {}});
        result.push_back({inside_, kGridLine, {}});
        // The heading row and column: one shaded band each, without lines across them.
        const Box corner = cell(0, 0);
        result.push_back({{corner.left, corner.top, cell(kDataColumns, 0).right, corner.bottom}, kIconHeading, inside_});
        result.push_back({{corner.left, corner.top, corner.right, cell(0, kDataRows).bottom}, kIconHeading, inside_});
        for (int row = 1; row <= kDataRows; ++row) {
            for (int column = 1; column <= kDataColumns; ++column) {
                const bool marked = column == kMarkedColumn && row == kMarkedRow;
                result.push_back({cell(column, row), marked ? kIconMarkedCell : kIconCell, inside_});
            }
        }
        return result;
    }

private:
    int left_ = 0, top_ = 0;
    int frame_ = 0, line_ = 0;
    int cell_width_ = 0, heading_width_ = 0, cell_height_ = 0;
    Box outline_{}, inside_{};
    bool shadow_ = false;
    int drop_ = 0;
};

// Colours are averaged premultiplied, so edges against the transparent ground keep
// their hue.
struct Sum {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

Sum Sample(const std::vector<Layer>& layers, double x, double y) {
    Sum point;  // the layers over each other, the later on top
    for (const Layer& layer : layers) {
        if (!layer.shape.contains(x, y) || (layer.clip && !layer.clip->contains(x, y))) continue;
        const double a = layer.colour.alpha / 255.0;
        point.red = layer.colour.red * a + point.red * (1 - a);
        point.green = layer.colour.green * a + point.green * (1 - a);
        point.blue = layer.colour.blue * a + point.blue * (1 - a);
        point.alpha = a + point.alpha * (1 - a);
    }
    return point;
}

RgbaImage Render(const std::vector<Layer>& layers, int size) {
    const int samples = size > 64 ? 4 : 8;  // per axis and pixel
    RgbaImage image{size, size, {}};
    image.pixels.reserve(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Sum sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Sum point = Sample(layers, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                    sum.red += point.red;
                    sum.green += point.green;
                    sum.blue += point.blue;
                    sum.alpha += point.alpha;
                }
            }
            const double count = samples * samples;
            const double alpha = sum.alpha / count;
            const auto channel = [&](double premultiplied) {
                return static_cast<std::uint8_t>(
                    alpha > 0 ? std::clamp(std::lround(premultiplied / count / alpha), 0L, 255L) : 0);
            };
            image.pixels.push_back({channel(sum.red), channel(sum.green), channel(sum.blue),
                                    static_cast<std::uint8_t>(std::lround(alpha * 255))});
        }
    }
    return image;
}

// The largest whole scale of the font that fits the box, with `spare` pixels left
// around it and no taller than `share` of the box (0 when it does not fit).
int TextScale(std::string_view text, const Box& box, int spare, double share) {
    const int count = static_cast<int>(text.size());
    const int text_width = count * kGlyphWidth + (count - 1);
    const int width = static_cast<int>(box.right - box.left) - 2 * spare;
    const int height = static_cast<int>(box.bottom - box.top) - 2 * spare;
    int scale = std::min(width / text_width, height / kGlyphHeight);
    scale = std::min(scale, std::max(1, static_cast<int>(std::floor((box.bottom - box.top) * share / kGlyphHeight))));
    return std::max(0, scale);
}

// Text centred in a box on whole pixels, over what is drawn there.
void Write(RgbaImage& image, std::string_view text, const Box& box, int scale, Rgba ink) {
    const int count = static_cast<int>(text.size());
    const int text_width = (count * kGlyphWidth + (count - 1)) * scale;
    const int left = static_cast<int>(box.left) + (static_cast<int>(box.right - box.left) - text_width) / 2;
    const int top = static_cast<int>(box.top) + (static_cast<int>(box.bottom - box.top) - kGlyphHeight * scale) / 2;
    for (int i = 0; i < count; ++i) {
        const auto* rows = GlyphRows(text[static_cast<std::size_t>(i)]);
        if (!rows) continue;
        const int glyph_left = left + i * (kGlyphWidth + 1) * scale;
        for (int row = 0; row < kGlyphHeight * scale; ++row)
            for (int column = 0; column < kGlyphWidth * scale; ++column)
                if ((*rows)[static_cast<std::size_t>(row / scale)] & (0x10 >> (column / scale)))
                    image.pixels[static_cast<std::size_t>((top + row) * image.width + glyph_left + column)] = ink;
    }
}

}  // namespace

RgbaImage DrawProgramIcon(int size) {
    const Card card(size);
    RgbaImage image = Render(card.layers(), size);
    // The headings where the rows have room for them, the values where they have room
    // for the font at twice its size.
    const int heading_scale = TextScale("A", card.cell(1, 0), 1, kHeadingTextShare);
    if (heading_scale > 0) {
        for (int i = 0; i < kDataColumns; ++i) Write(image, kColumnHeadings[i], card.cell(i + 1, 0), heading_scale, kHeadingInk);
        for (int i = 0; i < kDataRows; ++i) Write(image, kRowHeadings[i], card.cell(0, i + 1), heading_scale, kHeadingInk);
    }
    const int value_scale = TextScale("00", card.cell(1, 1), std::max(2, size / 32), kValueTextShare);
    if (value_scale > 1) {
        for (int row = 1; row <= kDataRows; ++row)
            for (int column = 1; column <= kDataColumns; ++column)
                Write(image, kValues[row - 1][column - 1], card.cell(column, row), value_scale, kValueInk);
    }
    return image;
}

}  // namespace pictures
