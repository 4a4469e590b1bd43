/*
 * Turns a scheme's colours and font into GDI handles that the palette goes on owning, so callers
 * must not delete what they get. The brushes are made in the constructor and only read afterwards,
 * while fonts are made on demand under a mutex.
 */
#include "skin/skin_palette_win.h"

#include <algorithm>

namespace skin {
namespace {

COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

win32::GdiObject MakeFont(const SkinScheme& scheme, int dpi) {
    constexpr int kPointsPerInch = 72;
    LOGFONTW description{};
    // A negative height means character height, without internal leading: 9 points at 96 DPI give
    // -12, at 144 DPI -18.
    description.lfHeight = -::MulDiv(scheme.font_points, dpi, kPointsPerInch);
    description.lfWeight = scheme.font_weight;
    description.lfCharSet = scheme.font_charset;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // Leaves at least the last unit at zero, from the initialiser above, as the end mark.
    const std::size_t units = std::min(scheme.font_face.size(), std::size(description.lfFaceName) - 1);
    std::copy_n(scheme.font_face.begin(), units, description.lfFaceName);
    return win32::GdiObject(::CreateFontIndirectW(&description));
}

}  // namespace

SkinPalette::SkinPalette(SkinScheme scheme) : scheme_(std::move(scheme)) {
    for (std::size_t i = 0; i < kColourRoleCount; ++i) {
        brushes_[i].reset(::CreateSolidBrush(ToColorRef(scheme_.colours[i])));
    }
}

HFONT SkinPalette::font(int dpi) const {
    const std::lock_guard lock(fonts_guard_);
    win32::GdiObject& font = fonts_[dpi];
    // An entry still null, new or left by a failed creation, is tried again on each call.
    if (!font) font = MakeFont(scheme_, dpi);
    return static_cast<HFONT>(font.get());
}

COLORREF SkinPalette::colour(ColourRole role) const { return ToColorRef(scheme_.colour(role)); }

HBRUSH SkinPalette::brush(ColourRole role) const {
    return static_cast<HBRUSH>(brushes_[static_cast<std::size_t>(role)].get());
}

}  // namespace skin
