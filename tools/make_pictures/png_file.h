// PngFile: an RGBA image as a PNG file, for the large image of the program's icon. The
// pixel data goes into stored (uncompressed) deflate blocks: the file is as large as the
// raw pixels, which an icon resource may well be, and the writer stays a few lines long.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pixel_image.h"

namespace pictures {

std::vector<std::uint8_t> PngFile(const RgbaImage& image);

// The checksums the format asks for: CRC-32 (ISO 3309) over each chunk's type and data,
// Adler-32 over the uncompressed zlib stream.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace pictures
