// Text values as Jet 4 stores them: UTF-16LE, or "compressed" (FF FE marker, then
// one byte per character for U+0001..U+00FF, a zero byte switching to two-byte
// units and back).
#pragma once

#include <string>
#include <string_view>

#include "jet/format/bytes.h"

namespace jet {

std::u16string DecodeText(ByteView stored);

// Compressed when allowed and every character is in U+0001..U+00FF and it saves
// space; plain UTF-16LE otherwise.
Bytes EncodeText(std::u16string_view text, bool compression_allowed);

std::u16string DecodeUtf16(ByteView bytes);

}  // namespace jet
