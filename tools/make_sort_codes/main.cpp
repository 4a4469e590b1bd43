// tessaro_make_sort_codes LIST_00_FF LIST_0100_FFFF OUTPUT: writes the engine's table of
// General (legacy) sort codes (src/jet/table/sort_code_table.inc) from the two lists
// Jackcess publishes (index_codes_genleg.txt, index_codes_ext_genleg.txt). The output is
// checked in; run this again only when the lists change.
//
// The lists hold one line per UTF-16 unit; the second skips the surrogate halves
// D800-DFFF. A line is a kind letter followed by comma-separated hexadecimal fields
// (a leading zero may be left out):
//   S<primary>                  plain            I<primary>,<diacritic>   accented
//   U<code>                     unprintable      P<amount>                combining mark
//   Z<primary>,<diacritic?>,<1?> kana            X                        ignored
// A kana line's last field "1" gives flag 2, an empty one flag 3.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kFirstSurrogate = 0xD800;
constexpr unsigned kLastSurrogate = 0xDFFF;
constexpr std::uint8_t kKanaFlagMarked = 2;
constexpr std::uint8_t kKanaFlagPlain = 3;

struct Entry {
    std::string kind = "Unknown";
    std::uint8_t primary_length = 0;
    std::uint32_t primary = 0;
    std::uint8_t diacritic_length = 0;
    std::uint16_t diacritic = 0;
    std::uint8_t extra = 0;

    bool sameBesidesPrimary(const Entry& o) const {
        return kind == o.kind && primary_length == o.primary_length && diacritic_length == o.diacritic_length &&
               diacritic == o.diacritic && extra == o.extra;
    }
};

struct Hex {
    std::uint32_t value = 0;
    std::uint8_t length = 0;  // bytes
};

std::optional<Hex> ParseHex(const std::string& field, std::size_t max_bytes) {
    if (field.size() > 2 * max_bytes) return std::nullopt;
    Hex hex;
    hex.length = static_cast<std::uint8_t>((field.size() + 1) / 2);
    for (char c : field) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        hex.value = hex.value << 4 | static_cast<std::uint32_t>(digit);
    }
    return hex;
}

std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!text.empty() && text.back() == ',') fields.emplace_back();
    return fields;
}

std::optional<Entry> ParseLine(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::nullopt;
    const char letter = line[0];
    const auto fields = SplitFields(line.substr(1));
    Entry e;
    auto primary = [&](const std::string& f) {
        auto hex = ParseHex(f, 4);
        if (!hex || hex->length == 0) return false;
        e.primary = hex->value;
        e.primary_length = hex->length;
        return true;
    };
    auto diacritic = [&](const std::string& f, bool required) {
        if (f.empty()) return !required;
        auto hex = ParseHex(f, 2);
        if (!hex) return false;
        e.diacritic = static_cast<std::uint16_t>(hex->value);
        e.diacritic_length = hex->length;
        return true;
    };
    auto single_byte = [&](const std::string& f) {
        auto hex = ParseHex(f, 1);
        if (!hex || hex->length != 1) return false;
        e.extra = static_cast<std::uint8_t>(hex->value);
        return true;
    };
    switch (letter) {
        case 'X': e.kind = "Ignored"; return fields.empty() ? std::optional(e) : std::nullopt;
        case 'S': e.kind = "Plain"; return fields.size() == 1 && primary(fields[0]) ? std::optional(e) : std::nullopt;
        case 'I':
            e.kind = "Accented";
            return fields.size() == 2 && primary(fields[0]) && diacritic(fields[1], true) ? std::optional(e) : std::nullopt;
        case 'U': e.kind = "Unprintable"; return fields.size() == 1 && single_byte(fields[0]) ? std::optional(e) : std::nullopt;
        case 'P': e.kind = "Modifier"; return fields.size() == 1 && single_byte(fields[0]) ? std::optional(e) : std::nullopt;
        case 'Z':
            e.kind = "Kana";
            if (fields.size() != 3 || !primary(fields[0]) || !diacritic(fields[1], false)) return std::nullopt;
            if (fields[2] != "1" && !fields[2].empty()) return std::nullopt;
            e.extra = fields[2] == "1" ? kKanaFlagMarked : kKanaFlagPlain;
            return e;
        default: return std::nullopt;
    }
}

// Reads one list into `entries`, starting at `unit`; false (with a message) on any
// line it cannot read.
bool ReadList(const char* path, unsigned first, unsigned last, std::vector<Entry>& entries) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "tessaro_make_sort_codes: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    for (unsigned unit = first; unit <= last; ++unit) {
        if (unit >= kFirstSurrogate && unit <= kLastSurrogate) continue;  // left Unknown
        if (!std::getline(in, line)) {
            std::cerr << "tessaro_make_sort_codes: " << path << " ends before U+" << std::hex << unit << "\n";
            return false;
        }
        auto entry = ParseLine(line);
        if (!entry) {
            std::cerr << "tessaro_make_sort_codes: " << path << ": cannot read the line of U+" << std::hex << unit << ": "
                      << line << "\n";
            return false;
        }
        entries[unit] = *entry;
    }
    if (std::getline(in, line) && !line.empty()) {
        std::cerr << "tessaro_make_sort_codes: " << path << " has more lines than units\n";
        return false;
    }
    return true;
}

constexpr const char* kHeader =
    "// Generated by tools/make_sort_codes from the lists index_codes_genleg.txt and\n"
    "// index_codes_ext_genleg.txt of Jackcess (https://github.com/jahlborn/jackcess, tag\n"
    "// jackcess-4.0.10, folder src/main/resources/com/healthmarketscience/jackcess/).\n"
    "// Do not edit; run the generator again instead.\n"
    "//\n"
    "// The lists are Copyright (c) 2008 Health Market Science, Inc., and are licensed under\n"
    "// the Apache License, Version 2.0 (the \"License\"); you may not use this file except in\n"
    "// compliance with the License. You may obtain a copy of the License at\n"
    "// http://www.apache.org/licenses/LICENSE-2.0 (a copy is in docs/licenses/Apache-2.0.txt).\n"
    "// Unless required by applicable law or agreed to in writing, software distributed under\n"
    "// the License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY\n"
    "// KIND, either express or implied. See the License for the specific language governing\n"
    "// permissions and limitations under the License.\n"
    "// Changed from the lists: the same codes, grouped into runs of a C++ table.\n"
    "//\n"
    "// Fields: first unit, units, kind, step of the primary code, primary length, primary,\n"
    "// diacritic length, diacritic, extra (see sort_codes.h; K = SortCodeKind). Units not\n"
    "// listed are Unknown.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tessaro_make_sort_codes LIST_00_FF LIST_0100_FFFF OUTPUT\n";
        return 2;
    }
    std::vector<Entry> entries(0x10000);
    if (!ReadList(argv[1], 0x0000, 0x00FF, entries) || !ReadList(argv[2], 0x0100, 0xFFFF, entries)) return 1;

    std::ostringstream out;
    out << kHeader;
    std::size_t runs = 0;
    for (unsigned unit = 0; unit < entries.size();) {
        const Entry& e = entries[unit];
        unsigned end = unit + 1;
        std::uint32_t step = 0;
        if (end < entries.size() && entries[end].sameBesidesPrimary(e) && entries[end].primary - e.primary <= 1) {
            step = entries[end].primary - e.primary;
            while (end < entries.size() && entries[end].sameBesidesPrimary(e) &&
                   entries[end].primary == e.primary + step * (end - unit)) {
                ++end;
            }
        }
        if (e.kind != "Unknown") {
            char row[160];
            std::snprintf(row, sizeof row, "{0x%04X,%u,K::%s,%u,%u,0x%X,%u,0x%X,0x%X},\n", unit,
                          end - unit, e.kind.c_str(), static_cast<unsigned>(step), e.primary_length, e.primary,
                          e.diacritic_length, e.diacritic, e.extra);
            out << row;
            ++runs;
        }
        unit = end;
    }
    std::ofstream file(argv[3], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::cerr << "tessaro_make_sort_codes: cannot write " << argv[3] << "\n";
        return 1;
    }
    std::cout << runs << " runs\n";
    return 0;
}
