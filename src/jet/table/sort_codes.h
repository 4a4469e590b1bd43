// The codes one UTF-16 unit contributes to a text index key under the General sort
// order, in the version Access 2000-2003 files use ("General Legacy" since Access
// 2010). The codes are facts of the file format, kept as generated data in
// sort_code_table.inc; EncodeTextKey (index_key.h) assembles keys from them. A unit
// nobody has published codes for (the surrogate halves) reports Unknown, so callers
// refuse it rather than write a key Access would place elsewhere.
#pragma once

#include <array>
#include <cstdint>

namespace jet {

enum class SortCodeKind : std::uint8_t {
    Ignored,      // leaves no trace in the key
    Plain,        // a primary weight only
    Accented,     // a primary weight and a diacritic weight
    Unprintable,  // no primary weight; its code and position go into a section of their own
    Modifier,     // a combining mark: raises the diacritic weight of the character before it
    Kana,         // a primary weight, an optional diacritic weight and a kana-kind flag
    Unknown,      // no published codes
};

struct SortCode {
    SortCodeKind kind = SortCodeKind::Unknown;
    std::uint8_t primary_length = 0;  // 0..4 bytes
    std::array<std::uint8_t, 4> primary{};
    std::uint8_t diacritic_length = 0;  // 0..2 bytes
    std::array<std::uint8_t, 2> diacritic{};
    // Unprintable: its code; Modifier: what it adds to the diacritic weight;
    // Kana: the kana-kind flag.
    std::uint8_t extra = 0;
};

SortCode GeneralLegacySortCode(char16_t unit);

// One run of the generated table: `count` units from `first` that share every field
// but the primary code, which grows by `step` from unit to unit.
struct SortCodeRun {
    char16_t first;
    std::uint16_t count;
    SortCodeKind kind;
    std::uint8_t step;
    std::uint8_t primary_length;
    std::uint32_t primary;  // big-endian in the key: the lowest `primary_length` bytes
    std::uint8_t diacritic_length;
    std::uint16_t diacritic;
    std::uint8_t extra;
};

}  // namespace jet
