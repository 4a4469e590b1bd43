#include "win32/program_font.h"

#include <map>
#include <mutex>

namespace win32 {

HFONT ProgramFont(int dpi) {
    constexpr int kPoints = 9;
    constexpr int kPointsPerInch = 72;
    static std::mutex guard;
    static std::map<int, HFONT> fonts;  // a handful of DPIs at most: one per monitor setting
    const std::lock_guard lock(guard);
    HFONT& font = fonts[dpi];
    if (!font) {
        // Asked for by its cell height: SimSun's characters fill their whole cell, so this is
        // the same font, and a substitute whose cell is taller than its characters (where
        // SimSun is missing) keeps SimSun's line pitch, for which the layouts are drawn.
        font = ::CreateFontW(::MulDiv(kPoints, dpi, kPointsPerInch), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"SimSun");
    }
    return font;
}

}  // namespace win32
