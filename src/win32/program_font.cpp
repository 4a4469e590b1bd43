#include "win32/program_font.h"

namespace win32 {

HFONT ProgramFont() {
    // Nine points at 96 DPI; never deleted, the windows use it until the process ends.
    static const HFONT font =
        ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"SimSun");
    return font;
}

}  // namespace win32
