// SkinScheme: what a skin says about the look of a program's windows, as plain data: one
// colour per role and the font of the controls. The skin file carries one scheme; the
// skin library falls back to DefaultScheme() when the file cannot be used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace skin {

enum class ColourRole : std::uint8_t {
    WindowBackground,  // windows, dialogs, labels, group boxes, check boxes
    WindowText,        // labels, check boxes, radio buttons
    GroupText,         // group box captions
    ButtonFace,        // around push buttons
    ButtonText,
    EditBackground,
    EditText,
    ListBackground,    // list boxes, list views, drop-down lists
    ListText,
};
inline constexpr std::size_t kColourRoleCount = 9;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A font face fits the 32 UTF-16 units of a Windows font description, its end mark included.
inline constexpr std::size_t kMaxFontFaceUnits = 31;
inline constexpr std::uint16_t kMinFontPoints = 6;
inline constexpr std::uint16_t kMaxFontPoints = 72;
inline constexpr std::uint16_t kMinFontWeight = 100;
inline constexpr std::uint16_t kMaxFontWeight = 900;

struct SkinScheme {
    std::array<Rgb, kColourRoleCount> colours{};
    std::u16string font_face;
    std::uint16_t font_points = 9;
    std::uint16_t font_weight = 400;
    std::uint8_t font_charset = 0;  // a Windows character set number (134: simplified Chinese)

    Rgb colour(ColourRole role) const { return colours[static_cast<std::size_t>(role)]; }
    Rgb& colour(ColourRole role) { return colours[static_cast<std::size_t>(role)]; }
    bool operator==(const SkinScheme&) const = default;
};

// The built-in scheme: light background, dark text, a calm blue for group captions.
SkinScheme DefaultScheme();

// True when every value lies in the range the skin file can carry.
[[nodiscard]] bool IsValidScheme(const SkinScheme& scheme);

}  // namespace skin
