// Conversion between code page 936 byte texts (the program's texts) and UTF-16 (what
// the database engine stores), with the mapping of Windows' code page 936. Neither
// direction fails: a character the code page cannot hold becomes "?", and so does a
// byte sequence that is not code page 936 (a stray lead byte, an invalid trail byte).
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace base::cp936 {

// A lead byte takes the byte after it whatever that byte is, as the system's own
// conversion does; an invalid pair or a lead byte at the very end gives one "?".
std::u16string ToUtf16(std::string_view text);

// Each character code page 936 cannot hold (a code point outside its table, or a lone
// surrogate) gives one "?"; a surrogate pair counts as one character.
std::string FromUtf16(std::u16string_view text);

// The exact forms, for data that must not change on the way: the first byte sequence
// that is not code page 936, or the first character the code page cannot hold, is an
// error that names it.
[[nodiscard]] Result<std::u16string> ToUtf16Exact(std::string_view text);
[[nodiscard]] Result<std::string> FromUtf16Exact(std::u16string_view text);

}  // namespace base::cp936
