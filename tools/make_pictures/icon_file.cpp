#include "icon_file.h"

#include "png_file.h"

namespace pictures {
namespace {

constexpr std::uint32_t kBitmapHeaderSize = 40;
constexpr std::uint16_t kBitsPerPixel = 32;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {  // little-endian
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A bitmap as icon resources keep it: the header gives twice the height, for the colour
// rows and the mask rows that follow them, both stored from the bottom.
std::vector<std::uint8_t> IconBitmap(const RgbaImage& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    const std::uint32_t mask_row_size = (width + 31) / 32 * 4;
    const std::uint32_t pixels_size = width * height * 4 + mask_row_size * height;
    std::vector<std::uint8_t> out;
    Put32(out, kBitmapHeaderSize);
    Put32(out, width);
    Put32(out, height * 2);
    Put16(out, 1);  // planes
    Put16(out, kBitsPerPixel);
    Put32(out, 0);  // no compression
    Put32(out, pixels_size);
    for (int unused = 0; unused < 4; ++unused) Put32(out, 0);  // resolution, palette
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            out.insert(out.end(), {p.blue, p.green, p.red, p.alpha});
        }
    }
    // Mask bit set: the screen shows through, for readers that ignore the alpha.
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(mask_row_size, 0);
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).alpha == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> IconFile(std::span<const RgbaImage> images) {
    std::vector<std::vector<std::uint8_t>> stored;
    for (const RgbaImage& image : images) stored.push_back(image.width >= kPngIconSize ? PngFile(image) : IconBitmap(image));

    std::vector<std::uint8_t> file;
    Put16(file, 0);  // reserved
    Put16(file, kIconType);
    Put16(file, static_cast<std::uint32_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(kIconHeaderSize + kIconEntrySize * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A width or height of 256 is written as 0.
        file.push_back(static_cast<std::uint8_t>(images[i].width));
        file.push_back(static_cast<std::uint8_t>(images[i].height));
        file.push_back(0);  // no palette
        file.push_back(0);  // reserved
        Put16(file, 1);     // planes
        Put16(file, kBitsPerPixel);
        Put32(file, static_cast<std::uint32_t>(stored[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(stored[i].size());
    }
    for (const auto& data : stored) file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace pictures
