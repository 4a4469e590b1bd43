/*
 * Turns the bytes of a settings file into code page 936 text, finds or changes one value in it,
 * and turns the text back into bytes. SplitLines breaks the text into Line records with offsets
 * and views, which FindSection and FindKey search. FindValue returns a copy of a value, while
 * SetValue splices a new one in at those offsets and leaves the other lines as they are. Because
 * the records point into the text, it must stay alive and unchanged while they are used.
 */
#include "app/profile_text.h"

#include <vector>

#include "base/codepage936.h"
#include "base/gbk.h"
#include "base/utf8.h"

namespace app::profile {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kNewLine = "\r\n";

// The system's reader counts Ctrl+Z, as left by old editors, as a space too.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A'; }

// The result is a view into the same buffer, which ParseLine and SetValue rely on when they
// subtract data pointers to get an offset.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Position of the first or last character `c`, stepping over double-byte characters
// (whose second byte may equal "[" or "]").
std::size_t FindChar(std::string_view text, char c, bool last) {
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += base::gbk::CharLength(text, pos)) {
        if (text[pos] != c) continue;
        found = pos;
        if (!last) break;
    }
    return found;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Double-byte characters compare byte for byte: only single-byte letters fold.
bool SameName(std::string_view a, std::string_view b) {
    // Equal sizes are required first because the loop steps by the characters of a and reads b at
    // the same positions.
    if (a.size() != b.size()) return false;
    for (std::size_t pos = 0; pos < a.size();) {
        const std::size_t length = base::gbk::CharLength(a, pos);
        if (length == 1) {
            if (AsciiLower(a[pos]) != AsciiLower(b[pos])) return false;
        } else if (a.substr(pos, length) != b.substr(pos, length)) {
            return false;
        }
        pos += length;
    }
    return true;
}

enum class LineKind { Blank, Header, Entry };

// One line and its place in the text. For "a=1\r\n" at offset 0, begin is 0, equals 1, end 3 and
// next 5. The views point into the parsed text; the Line owns no characters.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;   // before the line end ("\r\n" or "\n")
    std::size_t next = 0;  // after the line end
    LineKind kind = LineKind::Blank;
    std::string_view name;                    // section of a header, key of an entry
    std::size_t equals = std::string_view::npos;  // of an entry, in the whole text
    std::string_view value;
};

Line ParseLine(std::string_view text, std::size_t begin, std::size_t end, std::size_t next) {
    Line line;
    line.begin = begin;
    line.end = end;
    line.next = next;
    const std::string_view content = Trim(text.substr(begin, end - begin));
    if (content.empty()) return line;
    if (content.front() == '[') {
        // The last "]" closes the header, so "[a]b]" names the section "a]b", and text after it is
        // ignored. Without a "]" the line is parsed as an entry.
        const std::size_t close = FindChar(content, ']', true);
        if (close != std::string_view::npos) {
            line.kind = LineKind::Header;
            line.name = Trim(content.substr(1, close - 1));
            return line;
        }
    }
    // A line such as "; note" becomes an entry too; its name begins with ";", so it matches only a
    // key spelled that way.
    line.kind = LineKind::Entry;
    // "=" (0x3D) is never the second byte of a double-byte character.
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        line.name = content;
        return line;
    }
    line.name = Trim(content.substr(0, equals));
    // content is trimmed, so its own offset is added: for "  a=1" at the start of the text,
    // content begins at 2 and equals becomes 3.
    line.equals = static_cast<std::size_t>(content.data() - text.data()) + equals;
    line.value = Trim(content.substr(equals + 1));
    return line;
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    // Each round moves begin past a line feed or to the end of the text, so the loop ends; a final
    // "\n" adds no empty line after it.
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t newline = text.find('\n', begin);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end > begin && text[end - 1] == '\r') --end;  // the line end stays with the line
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        lines.push_back(ParseLine(text, begin, end, next));
        begin = next;
    }
    return lines;
}

// The header of the first section named `section` and the end of its lines.
struct SectionRange {
    // last is one past the section's final line, so a section without lines has last equal to
    // header + 1.
    std::size_t header = 0;
    std::size_t last = 0;
};

std::optional<SectionRange> FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Header || !SameName(lines[i].name, section)) continue;
        std::size_t last = i + 1;
        while (last < lines.size() && lines[last].kind != LineKind::Header) ++last;
        return SectionRange{i, last};
    }
    return std::nullopt;
}

// When a key occurs twice, the first entry wins for reading and writing alike, so a write changes
// the line that a read looks at.
std::optional<std::size_t> FindKey(const std::vector<Line>& lines, SectionRange range, std::string_view key) {
    for (std::size_t i = range.header + 1; i < range.last; ++i)
        if (lines[i].kind == LineKind::Entry && SameName(lines[i].name, key)) return i;
    return std::nullopt;
}

// Removes one pair when both ends match: 'a' gives a. A value of one quote character stays, since
// the size check keeps it from being its own partner.
std::string_view WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Steps by whole characters so the cut does not split a double-byte one: with one byte left below
// kMaxValueBytes, a two-byte character is dropped.
std::string_view CutToLimit(std::string_view value) {
    std::size_t length = 0;
    while (length < value.size()) {
        const std::size_t next = length + base::gbk::CharLength(value, length);
        if (next > kMaxValueBytes) break;
        length = next;
    }
    return value.substr(0, length);
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A "\n" would start a new line, a key "a=b" would come back as key "a", and a key starting with
// "[" could be taken for a header.
base::Status CheckNames(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || HasLineEnd(section) || FindChar(section, ']', false) != std::string_view::npos)
        return base::Status::InvalidArgument("settings section name \"" + std::string(section) + "\" cannot be stored");
    if (key.empty() || HasLineEnd(key) || key.find('=') != std::string_view::npos || key.front() == '[')
        return base::Status::InvalidArgument("settings key \"" + std::string(key) + "\" cannot be stored");
    if (HasLineEnd(value))
        return base::Status::InvalidArgument("the value of settings key \"" + std::string(key) +
                                             "\" holds a line end");
    return base::Status::Ok();
}

std::string JoinLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value) + std::string(kNewLine);
}

}  // namespace

base::Result<ProfileText> DecodeFile(std::string_view bytes) {
    // Each form is read only when writing it back gives the same bytes, so that a change
    // of one line cannot alter the others.
    if (bytes.starts_with(kUtf8Mark)) {
        auto text = base::utf8::ToCp936(bytes.substr(kUtf8Mark.size()));
        if (!text.ok()) return base::Status::Unsupported("UTF-8 settings file: " + text.status().message());
        if (base::utf8::FromCp936(text.value()) != bytes.substr(kUtf8Mark.size()))
            return base::Status::Unsupported("UTF-8 settings file with characters code page 936 does not keep");
        return ProfileText{std::move(text).value(), FileEncoding::Utf8WithMark};
    }
    if (bytes.starts_with(kUtf16LittleEndianMark)) {
        bytes.remove_prefix(kUtf16LittleEndianMark.size());
        if (bytes.size() % 2 != 0) return base::Status::Unsupported("UTF-16 settings file of an odd length");
        std::u16string wide;
        // The low byte comes first: 2D 4E becomes 0x4E2D. The unsigned char casts keep bytes from
        // 0x80 up from sign-extending into the other half.
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        std::string text = base::cp936::FromUtf16(wide);
        if (base::cp936::ToUtf16(text) != wide)
            return base::Status::Unsupported("UTF-16 settings file with characters outside code page 936");
        return ProfileText{std::move(text), FileEncoding::Utf16LittleEndianWithMark};
    }
    if (bytes.starts_with(kUtf16BigEndianMark))
        return base::Status::Unsupported("big-endian UTF-16 settings file");
    return ProfileText{std::string(bytes), FileEncoding::CodePage936};
}

std::string EncodeFile(const ProfileText& profile) {
    switch (profile.encoding) {
    case FileEncoding::CodePage936:
        return profile.text;
    case FileEncoding::Utf8WithMark:
        return std::string(kUtf8Mark) + base::utf8::FromCp936(profile.text);
    case FileEncoding::Utf16LittleEndianWithMark: {
        std::string bytes(kUtf16LittleEndianMark);
        for (const char16_t unit : base::cp936::ToUtf16(profile.text)) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }
    }
    return profile.text;
}

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key) {
    const std::vector<Line> lines = SplitLines(text);
    const auto range = FindSection(lines, Trim(section));
    if (!range) return std::nullopt;
    const auto index = FindKey(lines, *range, Trim(key));
    // A key without "=" counts as missing here, although SetValue finds the same line and adds the
    // "=".
    if (!index || lines[*index].equals == std::string_view::npos) return std::nullopt;
    // Quotes come off before the cut, so they do not count toward kMaxValueBytes and the closing
    // one is still there to be matched.
    return std::string(CutToLimit(WithoutQuotes(lines[*index].value)));
}

base::Result<std::string> SetValue(std::string_view text, std::string_view section, std::string_view key,
                                   std::string_view value) {
    // Names parsed from the text are trimmed, so these must be too, or a key given with blanks
    // around it would not find its own line.
    section = Trim(section);
    key = Trim(key);
    BASE_RETURN_IF_ERROR(CheckNames(section, key, value));

    const std::vector<Line> lines = SplitLines(text);
    const auto range = FindSection(lines, section);
    if (!range) {
        // The new section goes at the end; a last line without "\n" gets one first, or the header
        // would be glued to it.
        std::string changed(text);
        if (!changed.empty() && changed.back() != '\n') changed += kNewLine;
        return changed + "[" + std::string(section) + "]" + std::string(kNewLine) + JoinLine(key, value);
    }

    if (const auto index = FindKey(lines, *range, key)) {
        const Line& line = lines[*index];
        // Everything up to the "=" stays as it is; a key without one gets one.
        const std::size_t keep = line.equals != std::string_view::npos
                                     ? line.equals + 1
                                     : static_cast<std::size_t>(line.name.data() - text.data()) + line.name.size();
        // Setting a to 2 in "a = 1\r\n" keeps "a =" and resumes at line.end, giving "a =2\r\n";
        // the blank after the "=" goes.
        std::string changed(text.substr(0, keep));
        if (line.equals == std::string_view::npos) changed += '=';
        changed.append(value);
        changed.append(text.substr(line.end));
        return changed;
    }

    // After the section's last line that is not blank, so a blank line before the next
    // section stays there.
    std::size_t after = range->header;
    // If the section holds nothing but blank lines, after still names the header and the entry
    // goes directly below it.
    for (std::size_t i = range->header + 1; i < range->last; ++i)
        if (lines[i].kind != LineKind::Blank) after = i;
    const Line& line = lines[after];
    std::string changed(text.substr(0, line.next));
    if (!text.substr(0, line.next).ends_with('\n')) changed += kNewLine;  // the file's last line had none
    changed += JoinLine(key, value);
    changed.append(text.substr(line.next));
    return changed;
}

}  // namespace app::profile
