// SkinPalette: the GDI objects a skin paints with (a brush per colour role and the
// controls' font), created once from a SkinScheme and owned for the palette's life.
// The skin library keeps one palette for the life of the process, since windows hold
// its brushes and font.
#pragma once

#include <windows.h>

#include <array>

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
    HFONT font() const { return static_cast<HFONT>(font_.get()); }
    const SkinScheme& scheme() const { return scheme_; }

private:
    SkinScheme scheme_;
    std::array<win32::GdiObject, kColourRoleCount> brushes_;
    win32::GdiObject font_;
};

}  // namespace skin
