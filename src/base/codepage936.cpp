/*
 * Converts both ways from a single decoding table indexed by lead and trail byte. Decode reads
 * that table directly, while Encode uses a reverse table built from it on first use. Both write a
 * question mark for what they cannot convert and note the position of the first such place in a
 * FirstLoss. The lenient functions ignore that note; the exact ones turn it into an error naming
 * the bytes or the character.
 */
#include "base/codepage936.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace base::cp936 {
namespace {

constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kLastLead = 0xFE;
constexpr unsigned char kFirstTrail = 0x40;
constexpr unsigned char kLastTrail = 0xFE;
// 191 slots for each lead byte, with 0x7F included although it is no valid trail, so the index
// needs no special case.
constexpr int kTrailsPerLead = kLastTrail - kFirstTrail + 1;
constexpr char16_t kReplacement = u'?';
// The two single bytes above ASCII that Windows' code page 936 assigns.
constexpr unsigned char kEuroByte = 0x80;
constexpr char16_t kEuroUnit = 0x20AC;
constexpr unsigned char kLastByte = 0xFF;
constexpr char16_t kLastByteUnit = 0xF8F5;

constexpr std::uint16_t kDoubleByteUnits[] = {
#include "base/codepage936_table.inc"
};
// Guards the index arithmetic: 126 leads times 191 trails make 24066 entries, and a table of
// another length would shift or overrun the lookups.
static_assert(std::size(kDoubleByteUnits) == (kLastLead - kFirstLead + 1) * kTrailsPerLead);

bool IsLead(unsigned char byte) { return byte >= kFirstLead && byte <= kLastLead; }

char16_t DecodePair(unsigned char lead, unsigned char trail) {
    if (trail < kFirstTrail || trail > kLastTrail) return kReplacement;
    // For A1 A4 the index is 32 * 191 + 100 = 6212, which holds U+00B7. The lead must already have
    // passed IsLead.
    const char16_t unit = kDoubleByteUnits[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)];
    return unit == 0 ? kReplacement : unit;
}

// Code page 936 form of every UTF-16 unit, built once from the decoding table:
// 0 means none (except for U+0000 itself), a value above 0xFF is a lead/trail pair.
class EncodingTable {
public:
    // The 65536 two-byte entries take 128 KiB, so they live on the heap. Any 16-bit unit is a
    // valid index, and operator[] needs no range check.
    EncodingTable() : bytes_(std::make_unique<std::array<std::uint16_t, 0x10000>>()) {
        auto& bytes = *bytes_;
        bytes.fill(0);
        for (unsigned unit = 0; unit < 0x80; ++unit) bytes[unit] = static_cast<std::uint16_t>(unit);
        bytes[kEuroUnit] = kEuroByte;
        bytes[kLastByteUnit] = kLastByte;
        for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                const char16_t unit = kDoubleByteUnits[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)];
                // Lead and trail are packed into one value, A1 A4 as 0xA1A4. Empty slots are
                // skipped, or they would overwrite the entry of U+0000.
                if (unit != 0) bytes[unit] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
    }
    std::uint16_t operator[](char16_t unit) const { return (*bytes_)[unit]; }

private:
    std::unique_ptr<std::array<std::uint16_t, 0x10000>> bytes_;
};

// Built at the first encoding and then shared; decoding alone never pays for it.
const EncodingTable& Encoding() {
    static const EncodingTable table;
    return table;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Where a conversion met what it could not convert; unset when it met nothing.
struct FirstLoss {
    std::size_t at = 0;
    bool found = false;
    // Later losses leave the position alone, so errors name the first one.
    void note(std::size_t position) {
        if (!found) at = position, found = true;
    }
};

std::u16string Decode(std::string_view text, FirstLoss& loss) {
    // Never more units than bytes: write in place, then cut to size.
    std::u16string out(text.size(), u'\0');
    char16_t* next = out.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = bytes[i];
        if (byte < 0x80) {
            *next++ = byte;
        } else if (IsLead(byte)) {
            if (i + 1 == size) {
                loss.note(i);
                *next++ = kReplacement;
            } else {
                *next = DecodePair(byte, bytes[i + 1]);
                // No valid pair decodes to a question mark, so this value can only mean a failed
                // pair. A plain "?" in the text takes the ASCII branch and is not a loss.
                if (*next == kReplacement) loss.note(i);
                ++next;
                // Steps over the trail byte even when the pair was invalid, so 81 30 31 gives
                // "?1".
                ++i;
            }
        } else {
            *next++ = byte == kEuroByte ? kEuroUnit : kLastByteUnit;
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

std::string Encode(std::u16string_view text, FirstLoss& loss) {
    const EncodingTable& encoding = Encoding();
    // Never more than two bytes a unit: write in place, then cut to size.
    std::string out(text.size() * 2, '\0');
    char* next = out.data();
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            *next++ = static_cast<char>(unit);
            continue;
        }
        // Remembers the first unit, since i moves on to the low surrogate of a pair and the loss
        // must point at the start of the character.
        const std::size_t start = i;
        if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) ++i;
        const std::uint16_t bytes = encoding[unit];
        // Zero is unambiguous here, because U+0000 was already written by the ASCII branch.
        if (bytes == 0) {
            loss.note(start);
            *next++ = static_cast<char>(kReplacement);
        } else if (bytes > 0xFF) {
            *next++ = static_cast<char>(bytes >> 8);
            *next++ = static_cast<char>(bytes & 0xFF);
        } else {
            *next++ = static_cast<char>(bytes);
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

// Pads with zeros to at least the given digits and lets longer values grow: 0xC9 with 4 gives
// 00C9, 0x1F600 gives 1F600.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

std::u16string ToUtf16(std::string_view text) {
    FirstLoss ignored;
    return Decode(text, ignored);
}

std::string FromUtf16(std::u16string_view text) {
    FirstLoss ignored;
    return Encode(text, ignored);
}

Result<std::u16string> ToUtf16Exact(std::string_view text) {
    FirstLoss loss;
    std::u16string out = Decode(text, loss);
    if (!loss.found) return out;
    // The cast to unsigned char keeps a byte such as D6 from being sign-extended to FFFFFFD6.
    std::string bytes = Hex(static_cast<unsigned char>(text[loss.at]), 2);
    // A lead byte at the very end has no second byte to name.
    if (loss.at + 1 < text.size()) bytes += " " + Hex(static_cast<unsigned char>(text[loss.at + 1]), 2);
    return Status::InvalidArgument("the bytes " + bytes + " are no character of code page 936");
}

Result<std::string> FromUtf16Exact(std::u16string_view text) {
    FirstLoss loss;
    std::string out = Encode(text, loss);
    if (!loss.found) return out;
    char32_t c = text[loss.at];
    if (IsHighSurrogate(text[loss.at]) && loss.at + 1 < text.size() && IsLowSurrogate(text[loss.at + 1])) {
        // Joins the pair into its code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[loss.at + 1] - 0xDC00);
    }
    return Status::InvalidArgument("the character U+" + Hex(static_cast<unsigned>(c), 4) +
                                   " has no form in code page 936");
}

}  // namespace base::cp936
