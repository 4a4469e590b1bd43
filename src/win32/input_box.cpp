/*
 * Shows one modal window built from a control table and hands back what was typed. run() creates
 * the window and its controls, then stays in RunModal while messages arrive at handleMessage. That
 * stores the text in answer_ and destroys the window, which ends the modal loop and lets run()
 * return. Only OK fills answer_, so every other way out gives none.
 */
#include "win32/input_box.h"

#include <vector>

#include "win32/control_builder.h"
#include "win32/dialog_focus.h"
#include "win32/modal_loop.h"
#include "win32/program_font.h"
#include "win32/wide_text.h"
#include "win32/window_text.h"
#include "win32/window.h"

namespace win32 {
namespace {

constexpr wchar_t kClassName[] = L"TessaroInputBox";
constexpr int kClientWidth = 372;  // designed pixels
constexpr int kClientHeight = 106;
constexpr std::string_view kPrompt = "提示";
constexpr std::string_view kEntry = "输入框";


class InputBoxWindow final : public Window {
public:
    std::optional<std::string> run(std::string_view prompt, std::string_view title, InputMode mode, HWND owner) {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        const DWORD ex_style = WS_EX_DLGMODALFRAME;
        const SIZE outer = DesignedOuterSize({kClientWidth, kClientHeight}, style, ex_style, false);
        WindowSpec spec{kClassName, title, style, ex_style, outer.cx, outer.cy, owner};
        if (!create(spec)) return std::nullopt;
        // The buttons carry IDOK and IDCANCEL because the dialogue handling in RunModal turns
        // Enter and Escape into commands with these numbers.
        const ControlSpec table[] = {
            {kPrompt, ControlKind::Label, "", 12, 10, 262, 52, prompt},
            {"确定", ControlKind::Button, "", 286, 10, 74, 24, "确定", BS_DEFPUSHBUTTON, IDOK},
            {"取消", ControlKind::Button, "", 286, 40, 74, 24, "取消", 0, IDCANCEL},
            {kEntry, ControlKind::Edit, "", 12, 72, 348, 22, "", mode == InputMode::Password ? DWORD{ES_PASSWORD} : 0},
        };
        controls_ = BuildControls(hwnd(), table, ProgramFont(dpi()), dpi());
        keepFocusLikeADialog(focus_, controls_[kEntry]);
        // Placed before RunModal shows it, so the window does not appear elsewhere and then jump.
        CentreOver(hwnd(), owner);
        RunModal(hwnd(), owner);
        return std::move(answer_);
    }

private:
    void onDpiChanged() override { controls_.rescale(dpi(), ProgramFont(dpi())); }

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_COMMAND:
                if (LOWORD(wparam) == IDOK) {
                    // Read before DestroyWindow, which destroys the entry too. An empty entry
                    // still gives an empty string, which callers can tell from none.
                    answer_ = WindowTextGbk(controls_[kEntry]);
                    ::DestroyWindow(hwnd());
                } else if (LOWORD(wparam) == IDCANCEL) {
                    ::DestroyWindow(hwnd());
                }
                return 0;
            default:
                return Window::handleMessage(message, wparam, lparam);
        }
    }


    Controls controls_;
    DialogFocus focus_;
    std::optional<std::string> answer_;
};

}  // namespace

// Each call has its own window object, so no answer or remembered focus carries over.
std::optional<std::string> InputBox(std::string_view prompt, std::string_view title, InputMode mode, HWND owner) {
    InputBoxWindow box;
    return box.run(prompt, title, mode, owner);
}

}  // namespace win32
