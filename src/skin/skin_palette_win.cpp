#include "skin/skin_palette_win.h"

#include <algorithm>

namespace skin {
namespace {

COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

win32::GdiObject MakeFont(const SkinScheme& scheme) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);

    LOGFONTW description{};
    description.lfHeight = -::MulDiv(scheme.font_points, dpi, 72);
    description.lfWeight = scheme.font_weight;
    description.lfCharSet = scheme.font_charset;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::size_t units = std::min(scheme.font_face.size(), std::size(description.lfFaceName) - 1);
    std::copy_n(scheme.font_face.begin(), units, description.lfFaceName);
    return win32::GdiObject(::CreateFontIndirectW(&description));
}

}  // namespace

SkinPalette::SkinPalette(SkinScheme scheme) : scheme_(std::move(scheme)), font_(MakeFont(scheme_)) {
    for (std::size_t i = 0; i < kColourRoleCount; ++i) {
        brushes_[i].reset(::CreateSolidBrush(ToColorRef(scheme_.colours[i])));
    }
}

COLORREF SkinPalette::colour(ColourRole role) const { return ToColorRef(scheme_.colour(role)); }

HBRUSH SkinPalette::brush(ColourRole role) const {
    return static_cast<HBRUSH>(brushes_[static_cast<std::size_t>(role)].get());
}

}  // namespace skin
