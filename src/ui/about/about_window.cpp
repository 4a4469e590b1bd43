#include "ui/about/about_window.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "resource_ids.h"
#include "ui/about/about_controls.h"
#include "win32/control_builder.h"
#include "win32/modal_loop.h"
#include "win32/program_font.h"
#include "win32/program_icon.h"
#include "win32/unique_handle.h"
#include "win32/window.h"

namespace ui {
namespace {

using win32::ControlKind;
using win32::ControlSpec;
using namespace about_controls;

constexpr std::string_view kCaption = "关于软件";
constexpr int kDesignedWidth = 338;
constexpr int kDesignedHeight = 353;
constexpr std::string_view kPicture = "图片框1";

const std::string& ProductLine() {
    static const std::string text = std::string("软件名称：Tessaro 密保卡管理 ") + build_settings::kVersionText;
    return text;
}

const std::string& SiteLinkText() {
    static const std::string text = std::string("Tessaro 官方网站：") + build_settings::kMakerSiteAddress;
    return text;
}

std::vector<ControlSpec> Table() {
    return {
        {kPicture, ControlKind::Picture, "", 0, 0, 336, 88, "", 0, k图片框1},
        {"标签1", ControlKind::Label, "", 24, 96, 288, 16, ProductLine(), 0, k标签1},
        {"标签2", ControlKind::Label, "", 24, 116, 288, 16, "开发制作：Tessaro 开发组", 0, k标签2},
        {"标签3", ControlKind::Label, "", 24, 144, 288, 64,
         "\r\n一款记录各种帐号密保卡的软件。\r\n可以安全保存、快速查询坐标值。\r\n更多实用的功能，将会陆续开发。", 0,
         k标签3},
        {"标签4", ControlKind::Label, "", 24, 210, 288, 16, "使用中有任何问题或建议，欢迎到网站留言：", 0, k标签4},
        {"超级链接框1", ControlKind::Hyperlink, "", 24, 228, 208, 16, "意见反馈与技术支持", 0, k超级链接框1},
        {"超级链接框2", ControlKind::Hyperlink, "", 24, 248, 288, 16, SiteLinkText(), 0, k超级链接框2},
        {"外形框1", ControlKind::Separator, "", 12, 272, 308, 8, "", 0, k外形框1},
        {"按钮1", ControlKind::Button, "", 232, 282, 80, 31, "取 消", 0, k按钮1},
    };
}

class AboutFrame final : public win32::Window {
public:
    explicit AboutFrame(std::function<void()> open_website) : open_website_(std::move(open_website)) {}

    bool create(HWND owner) {
        if (!Window::create(win32::OwnedWindowSpec(kWindowClass, kCaption, {kDesignedWidth, kDesignedHeight}, owner)))
            return false;
        controls_ = win32::BuildControls(hwnd(), table_, win32::ProgramFont(dpi()), dpi());
        showBanner();
        keepFocusLikeADialog(focus_, controls_["按钮1"]);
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
        ::SendMessageW(controls_[kPicture], STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner.get()));
        banner_ = std::move(banner);
    }

    void onDpiChanged() override {
        controls_.rescale(dpi(), win32::ProgramFont(dpi()));
        showBanner();
    }

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_COMMAND:
                // Its one button closes it, and so do Enter and Escape.
                if (LOWORD(wparam) == k按钮1 || LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)
                    ::DestroyWindow(hwnd());
                return 0;
            case WM_NOTIFY: {
                const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
                const int id = static_cast<int>(header.idFrom);
                const bool link = id == k超级链接框1 || id == k超级链接框2;
                if (link && (header.code == NM_CLICK || header.code == NM_RETURN)) open_website_();
                return 0;
            }
            default:
                return Window::handleMessage(message, wparam, lparam);
        }
    }

    std::function<void()> open_website_;
    const std::vector<ControlSpec> table_ = Table();
    win32::Controls controls_;
    win32::DialogFocus focus_;
    win32::GdiObject banner_;
};

}  // namespace

void AboutWindow::open(HWND owner, const std::function<void()>& open_website) {
    AboutFrame frame(open_website);
    if (!frame.create(owner)) return;
    win32::RunModal(frame.hwnd(), owner);
}

}  // namespace ui
