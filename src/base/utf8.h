// UTF-8 at the program's edges (command lines, CSV files, terminal output) and its
// conversion to and from the program's own texts in code page 936. Reading is strict:
// malformed UTF-8, or a character code page 936 cannot hold, is an error naming the
// character, so that no "?" ever slips into stored data. Writing cannot fail.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace base::utf8 {

// Fails on malformed input: bad lead or continuation bytes, overlong forms,
// surrogates and values above U+10FFFF.
[[nodiscard]] Result<std::u16string> ToUtf16(std::string_view text);

// A lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);
// FromUtf16 onto the end of `out`, for writers that build one line from many texts.
void AppendFromUtf16(std::string& out, std::u16string_view text);
// The same with each `doubled` character written twice, as a quoted CSV field wants
// its quotes. `doubled` is ASCII.
void AppendFromUtf16Doubling(std::string& out, std::u16string_view text, char doubled);

// Fails on malformed UTF-8 and on the first character without a code page 936 form.
[[nodiscard]] Result<std::string> ToCp936(std::string_view text);

// Bytes that are not code page 936 come out as "?" (see base::cp936).
std::string FromCp936(std::string_view text);

}  // namespace base::utf8
