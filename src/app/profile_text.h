// The text of a Windows profile file such as config.ini: a section name in square
// brackets, then "key=value" lines. Values are found and changed as the system's profile
// functions find and change them, but over the file's own bytes, so the program's code
// page 936 texts are stored and read back unchanged whatever the system's code page.
// Section and key names are compared without regard to ASCII letter case, spaces around
// names and values are dropped, and a change touches only the line of its key: every
// other line keeps its bytes.
//
// Files begin with a UTF-8 or UTF-16 byte order mark when an editor saved them so; they
// are read as such and written back the same way. A file whose text code page 936
// cannot hold, or that is not what its mark says, is Unsupported: it is neither read
// nor rewritten, so nothing in it is lost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"

namespace app::profile {

// What the system's reader gives back at most (its buffer of 10240 bytes holds the
// terminating zero too).
inline constexpr std::size_t kMaxValueBytes = 10239;

enum class FileEncoding { CodePage936, Utf8WithMark, Utf16LittleEndianWithMark };

// The lines of a profile file as code page 936 text, and how the file holds them.
struct ProfileText {
    std::string text;
    FileEncoding encoding = FileEncoding::CodePage936;
};

[[nodiscard]] base::Result<ProfileText> DecodeFile(std::string_view file_bytes);
std::string EncodeFile(const ProfileText& profile);

// The value of `key` in the first section named `section`; none when the section, the
// key or its "=" is missing. A value in matching quotes loses them; a longer value is
// cut to kMaxValueBytes, never inside a double-byte character.
std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key);

// The text with `key` set to `value`: its line rewritten in place, or a new line at the
// end of the section, or a new section at the end. InvalidArgument for names and values
// that would break the lines (line ends, "=" in a key, "]" in a section name).
[[nodiscard]] base::Result<std::string> SetValue(std::string_view text, std::string_view section,
                                                 std::string_view key, std::string_view value);

}  // namespace app::profile
