/*
 * Supplies the built-in scheme and checks a scheme's font against the limits in the header;
 * colours need no check, as a byte cannot leave a channel's range.
 */
#include "skin/skin_scheme.h"

namespace skin {

SkinScheme DefaultScheme() {
    SkinScheme scheme;
    scheme.colour(ColourRole::WindowBackground) = {0xF3, 0xF6, 0xFA};
    scheme.colour(ColourRole::WindowText) = {0x1F, 0x29, 0x33};
    scheme.colour(ColourRole::GroupText) = {0x2B, 0x6C, 0xB0};
    scheme.colour(ColourRole::ButtonFace) = {0xE4, 0xEC, 0xF5};
    scheme.colour(ColourRole::ButtonText) = {0x1F, 0x29, 0x33};
    scheme.colour(ColourRole::EditBackground) = {0xFF, 0xFF, 0xFF};
    scheme.colour(ColourRole::EditText) = {0x1F, 0x29, 0x33};
    scheme.colour(ColourRole::ListBackground) = {0xFF, 0xFF, 0xFF};
    scheme.colour(ColourRole::ListText) = {0x1F, 0x29, 0x33};
    scheme.font_face = u"宋体";
    scheme.font_points = 9;
    scheme.font_weight = 400;
    scheme.font_charset = 134;
    return scheme;
}

// Both ends of each range pass, so 6 and 72 points are valid. A zero unit inside the face fails
// because a Windows font description would end the name there. The character set is bounded by its
// 8-bit type alone.
bool IsValidScheme(const SkinScheme& scheme) {
    return !scheme.font_face.empty() && scheme.font_face.size() <= kMaxFontFaceUnits &&
           scheme.font_face.find(u'\0') == std::u16string::npos && scheme.font_points >= kMinFontPoints &&
           scheme.font_points <= kMaxFontPoints && scheme.font_weight >= kMinFontWeight &&
           scheme.font_weight <= kMaxFontWeight;
}

}  // namespace skin
