/*
 * Shows the About window as a table of controls on an owned window and runs it until it is closed.
 * Opening creates the frame, builds the controls from the table, loads the banner at the window's
 * DPI and routes the events; a modal loop then runs until a handler destroys the window. The
 * handlers hold a pointer to the frame, so the frame has to outlive its window. Both the first
 * build and a later change of DPI read the same table.
 */
#include "ui/about/about_window.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "resource_ids.h"
#include "ui/about/about_controls.h"
#include "win32/control_builder.h"
#include "win32/control_events.h"
#include "win32/modal_loop.h"
#include "win32/program_font.h"
#include "win32/program_icon.h"
#include "win32/unique_handle.h"
#include "win32/window.h"

namespace ui {
namespace {

using win32::ControlKind;
using win32::ControlSpec;
using win32::Spec;
using namespace about_controls;

constexpr std::string_view kCaption = "关于软件";
constexpr int kDesignedWidth = 338;
constexpr int kDesignedHeight = 353;

// Built on the first call and kept until the program ends, so a reference to it stays valid.
const std::string& ProductLine() {
    static const std::string text = std::string("软件名称：Tessaro 密保卡管理 ") + build_settings::kVersionText;
    return text;
}

const std::string& SiteLinkText() {
    static const std::string text = std::string("Tessaro 官方网站：") + build_settings::kMakerSiteAddress;
    return text;
}

// Positions and sizes are for 96 DPI. The picture has to stay the first row, because showBanner()
// takes the banner's size from there.
std::vector<ControlSpec> Table() {
    return {
        Spec(图片框1, ControlKind::Picture, "", 0, 0, 336, 88),
        Spec(标签1, ControlKind::Label, "", 24, 96, 288, 16, ProductLine()),
        Spec(标签2, ControlKind::Label, "", 24, 116, 288, 16, "开发制作：Tessaro 开发组"),
        Spec(标签3, ControlKind::Label, "", 24, 144, 288, 64,
             "\r\n一款记录各种帐号密保卡的软件。\r\n可以安全保存、快速查询坐标值。\r\n更多实用的功能，将会陆续开发。"),
        Spec(标签4, ControlKind::Label, "", 24, 210, 288, 16, "使用中有任何问题或建议，欢迎到网站留言："),
        Spec(超级链接框1, ControlKind::Hyperlink, "", 24, 228, 208, 16, "意见反馈与技术支持"),
        Spec(超级链接框2, ControlKind::Hyperlink, "", 24, 248, 288, 16, SiteLinkText()),
        Spec(外形框1, ControlKind::Separator, "", 12, 272, 308, 8),
        Spec(按钮1, ControlKind::Button, "", 232, 282, 80, 31, "取 消"),
    };
}

class AboutFrame final : public win32::Window {
public:
    explicit AboutFrame(std::function<void()> open_website) : open_website_(std::move(open_website)) {}

    // The steps depend on each other: the controls need the window and its DPI, the banner and the
    // focus need the controls. Returns false, with no controls built, when the window cannot be
    // created.
    bool create(HWND owner) {
        if (!Window::create(win32::OwnedWindowSpec(kWindowClass, kCaption, {kDesignedWidth, kDesignedHeight}, owner)))
            return false;
        controls_ = win32::BuildControls(hwnd(), table_, win32::ProgramFont(dpi()), dpi());
        showBanner();
        routeEvents();
        keepFocusLikeADialog(focus_, controls_[按钮1]);
        win32::CentreOver(hwnd(), owner);
        return true;
    }

private:
    // Drawn for 96 DPI; the system stretches it for others.
    void showBanner() {
        const ControlSpec& picture = table_.front();
        win32::GdiObject banner(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_BANNER),
                                             IMAGE_BITMAP, win32::ScaleToDpi(picture.width, dpi()),
                                             win32::ScaleToDpi(picture.height, dpi()), LR_CREATEDIBSECTION));
        ::SendMessageW(controls_[图片框1], STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner.get()));
        // The picture control already has the new bitmap when this assignment lets go of the old
        // one. The handle stays in banner_ because the control goes on drawing from it.
        banner_ = std::move(banner);
    }

    // The controls are scaled first, then the banner is loaded again at the size for the new DPI.
    void onDpiChanged() override {
        controls_.rescale(dpi(), win32::ProgramFont(dpi()));
        showBanner();
    }

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_COMMAND:
                // The low word is the control or command number, the high word the notification
                // code.
                events_.command(LOWORD(wparam), HIWORD(wparam));
                return 0;
            case WM_NOTIFY:
                events_.notify(*reinterpret_cast<const NMHDR*>(lparam));
                return 0;
            default:
                return Window::handleMessage(message, wparam, lparam);
        }
    }

    // Its one button closes it, and so do Enter and Escape.
    void routeEvents() {
        // BN_CLICKED is 0, the same code that Enter and Escape arrive with, so one registration
        // serves the button and both keys.
        for (int command : {按钮1.id, IDOK, IDCANCEL}) events_.onCommand(command, BN_CLICKED, [this] { ::DestroyWindow(hwnd()); });
        for (const win32::ControlName& link : {超级链接框1, 超级链接框2}) {
            // A click and Enter on a focused link arrive as different codes. Both links run the
            // same command, and the window stays open.
            for (UINT code : {static_cast<UINT>(NM_CLICK), static_cast<UINT>(NM_RETURN)})
                events_.onNotify(link, code, [this](const NMHDR&) { open_website_(); });
        }
    }

    std::function<void()> open_website_;
    const std::vector<ControlSpec> table_ = Table();
    win32::Controls controls_;
    win32::ControlEvents events_;
    win32::DialogFocus focus_;
    win32::GdiObject banner_;
};

}  // namespace

// The frame lives on this stack and RunModal returns after the window has closed, so the handlers
// never outlive it. If creation fails, nothing is shown and the caller is not told.
void AboutWindow::open(HWND owner, const std::function<void()>& open_website) {
    AboutFrame frame(open_website);
    if (!frame.create(owner)) return;
    win32::RunModal(frame.hwnd(), owner);
}

}  // namespace ui
