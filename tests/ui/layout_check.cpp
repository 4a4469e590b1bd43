/*
 * Measures a live window's controls and texts and reports each misfit as a googletest failure.
 * Texts are read from the controls themselves, measured with the program's font and compared with
 * the room their kind of control leaves. Containment and overlap are compared in screen
 * coordinates, so controls with different parents can be checked against each other.
 * ExpectLaidOutUncut first checks each visible control on its own, then looks for label words
 * covered by controls higher in the drawing order; the second pass relies on the first having
 * found a handle for every table entry.
 */
#include "layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui_driver.h"
#include "win32/program_font.h"

namespace uitest {
namespace {

using win32::ControlKind;
using win32::ControlSpec;

using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using MetricForDpiFunction = int(WINAPI*)(int, UINT);

// Looks the function up at run time, so the test still starts on a Windows version that lacks it;
// the result is then null. GetModuleHandleW adds no reference, so nothing has to be released.
template <typename Function>
Function User32Function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

int MetricAt(int metric, int dpi) {
    static const auto for_dpi = User32Function<MetricForDpiFunction>("GetSystemMetricsForDpi");
    // Without the per-DPI function the plain metric is scaled from 96: an edge of 2 pixels becomes
    // 3 at 144 DPI.
    return for_dpi ? for_dpi(metric, static_cast<UINT>(dpi)) : ::MulDiv(::GetSystemMetrics(metric), dpi, 96);
}

// A hyperlink's text without its link markup.
std::wstring WithoutMarkup(const std::wstring& text) {
    std::wstring plain;
    bool in_tag = false;
    for (wchar_t c : text) {
        // The opening bracket sets the flag before the append and the closing one clears it
        // afterwards, so both brackets disappear along with what lies between them.
        if (c == L'<') in_tag = true;
        if (!in_tag) plain += c;
        if (c == L'>') in_tag = false;
    }
    return plain;
}

// The extent of a text drawn with the program's font at `dpi`: one line, or wrapped at
// `wrap_width` when it is given.
SIZE TextExtent(const std::wstring& text, int dpi, int wrap_width = 0) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The previous font is kept so that it can be put back before the context is deleted; the
    // program's font is not deleted here.
    HGDIOBJ previous = ::SelectObject(dc, win32::ProgramFont(dpi));
    RECT bounds{0, 0, wrap_width, 0};
    // DT_CALCRECT measures without drawing. With DT_WORDBREAK the height grows by lines, and the
    // width grows past wrap_width if a single word is wider than that. DT_NOPREFIX counts an
    // ampersand as an ordinary character instead of a shortcut mark.
    const UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

RECT ScreenBounds(HWND window) {
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    return bounds;
}

RECT ClientAreaOnScreen(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// Touching edges count as inside, because right and bottom lie one past the last pixel.
bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Where the text of a control of this kind must fit, and why it may be cut.
void ExpectTextFits(HWND control, ControlKind kind, int dpi, const std::string& name) {
    const std::wstring text = WindowText(control);
    if (text.empty()) return;
    RECT client{};
    ::GetClientRect(control, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    const int width = client.right;
    const int height = client.bottom;
    const int edge = MetricAt(SM_CXEDGE, dpi);
    SIZE needed{};
    int room_x = width, room_y = height;
    switch (kind) {
        case ControlKind::Label:
            // Wrapped at the label's own width, a long text shows up as too high, and a single
            // word that does not fit shows up as too wide.
            needed = TextExtent(text, dpi, width);
            break;
        case ControlKind::Button:
            // Inside the raised border, on one line.
            needed = TextExtent(text, dpi);
            // One border on each side: a button 75 pixels wide with an edge of 2 leaves 71 for the
            // text.
            room_x = width - 2 * edge;
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            // Right of the check mark and the gap beside it.
            needed = TextExtent(text, dpi);
            // With a width of 100, a check mark of 15 and an edge of 2, the text has 83 pixels.
            room_x = width - MetricAt(SM_CXMENUCHECK, dpi) - edge;
            break;
        case ControlKind::GroupBox:
            // The caption sits in the top edge, indented from the left.
            needed = TextExtent(text, dpi);
            room_x = width - 2 * win32::ScaleToDpi(8, dpi);
            // The box's height says nothing about its caption, so the height check is made to pass
            // and only the width is tested.
            room_y = needed.cy;
            break;
        case ControlKind::Hyperlink:
            needed = TextExtent(WithoutMarkup(text), dpi);
            break;
        // Control kinds without a case above are not measured.
        default:
            return;
    }
    EXPECT_LE(needed.cx, room_x) << name << ": text " << needed.cx << " px wide, room for " << room_x;
    EXPECT_LE(needed.cy, room_y) << name << ": text " << needed.cy << " px high, room for " << room_y;
}

bool Intersect(const RECT& a, const RECT& b) {
    RECT common{};
    // Rectangles that merely touch do not intersect: one ending at x = 10 and another starting
    // there share no pixel.
    return ::IntersectRect(&common, &a, &b) != FALSE;
}

// Whether `upper` is drawn over `lower`: siblings, earlier in the drawing order.
bool IsAbove(HWND upper, HWND lower) {
    // GW_HWNDPREV steps to the next sibling higher in the drawing order. The walk starts above
    // `lower`, so a window is not above itself, and windows with different parents give false.
    for (HWND sibling = ::GetWindow(lower, GW_HWNDPREV); sibling; sibling = ::GetWindow(sibling, GW_HWNDPREV))
        if (sibling == upper) return true;
    return false;
}

// A label may caption several boxes, with blank lines and blanks between its words, but
// no written word may slide under a box: the screen rectangles of its words. A line that
// wraps at the label's width counts as one word.
std::vector<RECT> WrittenWords(HWND label, int dpi) {
    const std::wstring text = WindowText(label);
    RECT client{};
    ::GetClientRect(label, &client);
    POINT origin{0, 0};
    ::ClientToScreen(label, &origin);
    std::vector<RECT> words;
    // The height of one line, used below to tell wrapped lines from single ones and to give blank
    // lines their place.
    const int line_height = TextExtent(L"X", dpi).cy;
    int top = origin.y;
    // The bound includes text.size(), so a text ending in a line break gets its last empty line.
    // For "A", a line break and "B" the size is 4 and start goes 0, 3, 6, which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        // A blank line yields no words but still moves the following lines down by one line
        // height.
        const SIZE extent = line.empty() ? SIZE{0, line_height} : TextExtent(line, dpi, client.right);
        if (extent.cy > line_height) {
            words.push_back({origin.x, top, origin.x + extent.cx, top + extent.cy});
        } else {
            for (std::size_t word = line.find_first_not_of(L' '); word != std::wstring::npos;) {
                // For the last word find returns npos, and the smaller value turns that into the
                // end of the line.
                const std::size_t word_end = std::min(line.find(L' ', word), line.size());
                // Measuring everything before the word includes the blanks, so several in a row
                // shift it correctly. In "a  b" the second word starts at index 3 and its left
                // edge is the width of the "a" with both blanks.
                const int left = origin.x + (word == 0 ? 0 : TextExtent(line.substr(0, word), dpi).cx);
                words.push_back({left, top, left + TextExtent(line.substr(word, word_end - word), dpi).cx,
                                 top + line_height});
                word = line.find_first_not_of(L' ', word_end);
            }
        }
        top += extent.cy;
        start = end + 2;
    }
    return words;
}

}  // namespace

void ExpectLaidOutUncut(HWND window, std::span<const ControlSpec> table, int dpi) {
    // The keys are views into the table's names, which stay valid for the whole call. Handles are
    // collected up front because a control may name a parent listed later.
    std::map<std::string_view, HWND> by_name;
    for (const ControlSpec& spec : table) by_name[spec.name] = Control(window, spec.id);
    const RECT client = ClientAreaOnScreen(window);
    for (const ControlSpec& spec : table) {
        const std::string name(spec.name);
        HWND control = by_name[spec.name];
        // A missing control ends the whole function, not just this round, so no later step meets a
        // null handle for a table entry.
        ASSERT_NE(control, nullptr) << name;
        if (!::IsWindowVisible(control)) continue;
        const RECT bounds = ScreenBounds(control);
        EXPECT_TRUE(Contains(client, bounds)) << name << " " << Describe(bounds) << " leaves the client area "
                                              << Describe(client);
        if (!spec.parent.empty()) {
            // The parent must be a name from the same table. An unknown name would insert a null
            // handle here, whose bounds are all zero.
            const RECT container = ScreenBounds(by_name[spec.parent]);
            EXPECT_TRUE(Contains(container, bounds))
                << name << " " << Describe(bounds) << " leaves " << std::string(spec.parent) << " " << Describe(container);
        }
        ExpectTextFits(control, spec.kind, dpi, name);
    }
    for (const ControlSpec& label : table) {
        if (label.kind != ControlKind::Label || !::IsWindowVisible(by_name[label.name])) continue;
        for (const RECT& bounds : WrittenWords(by_name[label.name], dpi)) {
            for (const ControlSpec& other : table) {
                HWND cover = by_name[other.name];
                // Controls below the label are passed over, such as a group box drawn behind it.
                // The label itself is passed over too, since IsAbove is false for a window and
                // itself.
                if (!::IsWindowVisible(cover) || !IsAbove(cover, by_name[label.name])) continue;
                EXPECT_FALSE(Intersect(bounds, ScreenBounds(cover)))
                    << std::string(label.name) << ": a word " << Describe(bounds) << " lies under "
                    << std::string(other.name) << " " << Describe(ScreenBounds(cover));
            }
        }
    }
}

SIZE ExpectedClientSize(HWND window, SIZE designed_outer, int dpi) {
    static const auto adjust = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    // Starting from an empty rectangle, the adjustment pushes the edges outwards, so its width and
    // height become the total thickness of the frame.
    RECT frame{0, 0, 0, 0};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    // The frame is taken at 96 DPI because designed_outer is in those pixels, and removed before
    // scaling. With a frame of 16 by 39, a designed 816 by 639 leaves 800 by 600, which is 1200 by
    // 900 at 144 DPI. If the function is unavailable the frame stays zero and the full outer size
    // is scaled.
    if (adjust) adjust(&frame, style, ::GetMenu(window) != nullptr, ex_style, 96);
    return {::MulDiv(designed_outer.cx - (frame.right - frame.left), dpi, 96),
            ::MulDiv(designed_outer.cy - (frame.bottom - frame.top), dpi, 96)};
}

}  // namespace uitest
