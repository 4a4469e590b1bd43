// The skin file: a fixed-size binary file (exactly kSkinFileSize bytes, beginning with
// ".SHE") that carries one SkinScheme, with reserved room for later fields and a CRC-32
// over the whole file. docs/skin-format.md describes the layout. Decoding checks every
// length, offset and value before use and reports a damaged file as Corrupt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/status.h"
#include "skin/skin_scheme.h"

namespace skin {

// The program tests the skin file on disk by this size alone.
inline constexpr std::size_t kSkinFileSize = 26370;

// Byte positions of the skin file, version 1. All numbers are little-endian.
namespace layout {
inline constexpr char kMagic[4] = {'.', 'S', 'H', 'E'};
inline constexpr std::uint16_t kVersion = 1;

inline constexpr std::size_t kMagicOffset = 0;         // 4 bytes
inline constexpr std::size_t kVersionOffset = 4;       // u16
inline constexpr std::size_t kHeaderSizeOffset = 6;    // u16
inline constexpr std::size_t kFileSizeOffset = 8;      // u32
inline constexpr std::size_t kChecksumOffset = 12;     // u32, CRC-32 with these four bytes taken as zero
inline constexpr std::size_t kSchemeOffsetOffset = 16; // u32
inline constexpr std::size_t kSchemeSizeOffset = 20;   // u32
inline constexpr std::size_t kHeaderSize = 64;         // bytes 24..63 reserved, zero

// Scheme section, relative to its start.
inline constexpr std::size_t kColourCountOffset = 0;   // u16
inline constexpr std::size_t kFontPointsOffset = 2;    // u16
inline constexpr std::size_t kFontWeightOffset = 4;    // u16
inline constexpr std::size_t kFontCharsetOffset = 6;   // u8, then one reserved byte
inline constexpr std::size_t kFontFaceOffset = 8;      // 32 UTF-16LE units, zero-filled
inline constexpr std::size_t kFontFaceUnits = 32;
inline constexpr std::size_t kColoursOffset = kFontFaceOffset + 2 * kFontFaceUnits;  // 4 bytes each: R G B 0
inline constexpr std::size_t kColourSize = 4;
inline constexpr std::size_t kSchemeSize = 256;        // what version 1 writes; the rest reserved
}  // namespace layout

// The complete file for `scheme` (which must be valid), exactly kSkinFileSize bytes.
std::vector<std::uint8_t> EncodeSkinFile(const SkinScheme& scheme);

[[nodiscard]] base::Result<SkinScheme> DecodeSkinFile(std::span<const std::uint8_t> bytes);

// The checksum field's value for `file` (at least the header long): CRC-32 (the
// polynomial of zip and PNG) of all bytes, the field's own four taken as zero.
std::uint32_t SkinFileChecksum(std::span<const std::uint8_t> file);

}  // namespace skin
