// The readable source of a skin: UTF-8 text of "key = value" lines ('#' starts a comment
// line) naming every colour as #RRGGBB and the font. The skin file generator turns it into
// the binary skin file. Every key must appear exactly once; errors name the line.
#pragma once

#include <string_view>

#include "base/status.h"
#include "skin/skin_scheme.h"

namespace skin {

[[nodiscard]] base::Result<SkinScheme> ParseSkinSource(std::string_view utf8_text);

}  // namespace skin
