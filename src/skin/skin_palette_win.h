// SkinPalette: the GDI objects a skin paints with (a brush per colour role and the
// controls' font), created from a SkinScheme and owned for the palette's life; the font
// is made once for each DPI a window asks for.
// The skin library keeps one palette for the life of the process, since windows hold
// its brushes and font.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <mutex>

#include "skin/skin_scheme.h"
#include "win32/unique_handle.h"

namespace skin {

class SkinPalette {
public:
    explicit SkinPalette(SkinScheme scheme);
    SkinPalette(const SkinPalette&) = delete;
    SkinPalette& operator=(const SkinPalette&) = delete;

    COLORREF colour(ColourRole role) const;
    HBRUSH brush(ColourRole role) const;
    // The scheme's font at `dpi`.
    HFONT font(int dpi) const;
    const SkinScheme& scheme() const { return scheme_; }

private:
    SkinScheme scheme_;
    std::array<win32::GdiObject, kColourRoleCount> brushes_;
    mutable std::mutex fonts_guard_;
    mutable std::map<int, win32::GdiObject> fonts_;  // by DPI
};

}  // namespace skin
