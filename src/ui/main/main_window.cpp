#include "ui/main/main_window.h"

#include <commctrl.h>

#include <array>

#include "app/application.h"
#include "app/startup_times.h"
#include "build_settings.h"
#include "ui/about/about_window.h"
#include "ui/dbtool/database_tool_window.h"
#include "ui/editor/card_editor_window.h"
#include "ui/main/main_controls.h"
#include "ui/main/main_menus.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/maker_site.h"
#include "win32/files.h"
#include "win32/program_font.h"
#include "win32/program_icon.h"
#include "win32/shell_open.h"
#include "win32/wide_text.h"

namespace ui {
namespace {

using namespace main_controls;

constexpr wchar_t kClassName[] = L"TessaroMainWindow";
constexpr UINT_PTR kClockTimer = 2;  // 时钟1
constexpr UINT kClockPeriodMs = 1000;
constexpr UINT kCheckCurrentRow = WM_APP + 1;
constexpr UINT kOpenAdBox = WM_APP + 2;

constexpr int Command(MenuCommand command) { return static_cast<int>(command); }

constexpr std::string_view kContactText = "反馈：官网留言";

struct ListColumn {
    std::string_view header;
    int width;  // designed pixels
};
constexpr std::array<ListColumn, 3> kListColumns{{{"ID", 50}, {"密保类型", 90}, {"密保帐号", 135}}};

}  // namespace

MainWindow::MainWindow(app::HotkeyRegistry& hotkeys, app::AppPaths paths)
    : hotkeys_(hotkeys), paths_(std::move(paths)), settings_(paths_.configFile()) {}

bool MainWindow::open() {
    HMENU menu_bar = win32::BuildMenuBar(MainMenuBar());
    card_menu_ = ::GetSubMenu(menu_bar, kCardMenuPosition);
    tray_menu_.reset(win32::BuildPopupMenu(TrayMenu()));
    accelerators_ = win32::BuildAccelerators(MainMenuBar());

    win32::WindowSpec spec{kClassName, ""};
    // No WS_CLIPCHILDREN: group boxes paint no background, the window paints it under them.
    spec.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    spec.width = kDesignedWidth;
    spec.height = kDesignedHeight;
    win32::UseProgramIcons(spec, win32::ScreenDpi());
    spec.menu = menu_bar;
    if (!create(spec)) {
        ::DestroyMenu(menu_bar);
        return false;
    }
    ::ShowWindow(hwnd(), SW_SHOWNORMAL);
    ::UpdateWindow(hwnd());
    app::StartupTimes::mark("first-paint");
    return true;
}

bool MainWindow::preTranslateMessage(MSG& message) {
    return win32::TranslateWindowAccelerator(hwnd(), accelerators_.get(), message);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            buildControls();
            routeEvents();
            app::StartupTimes::mark("controls");
            if (app::StartupSequence(startup_, paths_, build_settings::kDatabasePassword).run()) startClockAndAdBox();
            return 0;
        case WM_COMMAND:
            events_.command(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_NOTIFY: {
            NMHDR& header = *reinterpret_cast<NMHDR*>(lparam);
            if (LRESULT answer = 0; surface_.answerRowRequest(header, answer)) return answer;
            events_.notify(header);
            return 0;
        }
        case WM_TIMER:
            if (wparam == kAdvanceTimer) {
                query_panel_.onAdvanceTimer();
                ::KillTimer(hwnd(), kAdvanceTimer);
            }
            if (wparam == kClockTimer) clock_.tick();
            return 0;
        case kTrayMessage:
            onTrayEvent(static_cast<UINT>(LOWORD(lparam)));
            return 0;
        case WM_SIZE:
            // The status bar keeps itself along the bottom edge when told of a new size.
            if (HWND status_bar = controls_.find(状态条1)) ::SendMessageW(status_bar, WM_SIZE, 0, 0);
            return 0;
        case kOpenAdBox:
            ad_view_ = adbox::AdView::Open(controls_[超文本浏览框1], controls_[广告遮罩], adbox::AdPageAddress());
            app::StartupTimes::mark("ad-box");
            return 0;
        case kCheckCurrentRow:
            row_check_pending_ = false;
            onCurrentRowMaybeChanged();
            return 0;
        case WM_DESTROY:
            tray_icon_.remove();
            card_store_.close();
            ::PostQuitMessage(0);
            return 0;
        default:
            if (tray_icon_.onWindowMessage(message)) return 0;
            return Window::handleMessage(message, wparam, lparam);
    }
}

void MainWindow::buildControls() {
    controls_ = win32::BuildControls(hwnd(), MainWindowControls(), win32::ProgramFont(dpi()), dpi());

    HWND list = controls_[超级列表框1];
    for (int i = 0; i < static_cast<int>(kListColumns.size()); ++i) {
        std::wstring header = win32::WideFromGbk(kListColumns[i].header);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = header.data();
        column.cx = win32::ScaleToDpi(kListColumns[i].width, dpi());
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    for (std::string_view speed : kTypingSpeeds) surface_.addEntry(输入速度列表框, speed);
    search_bar_.initialise();
    for (const ControlName& hidden : {外形框1, 外形框3}) surface_.setVisible(hidden, false);
    keepFocusLikeADialog(focus_, list);

    win32::SetStatusPartText(controls_[状态条1], 0, SiteStatusText(build_settings::kMakerSiteAddress));
    win32::SetStatusPartText(controls_[状态条1], 1, kContactText);
}

// Its forty keys are a third of the window's controls and no part of the first paint.
void MainWindow::buildScreenKeyboard() {
    if (controls_.find(鼠标键盘)) return;
    controls_.add(ScreenKeyboardControls());
    surface_.setVisible(鼠标键盘, false);
}

void MainWindow::saveTypingSetting(std::string_view key, const std::string& value) {
    settings_.writeText(app::settings_keys::kHotkeySection, key, value);
}

// Only an instance that runs on reaches the network or ticks: a second instance, a
// cancelled login or a failed start asks for no advertisement. The advertisement box
// opens once the window has shown itself: its page is no part of the first paint.
void MainWindow::startClockAndAdBox() {
    clock_.tick();
    ::SetTimer(hwnd(), kClockTimer, kClockPeriodMs, nullptr);
    ::PostMessageW(hwnd(), kOpenAdBox, 0, 0);
}

void MainWindow::onDpiChanged() {
    controls_.rescale(dpi(), win32::ProgramFont(dpi()));
    for (int i = 0; i < static_cast<int>(kListColumns.size()); ++i) {
        ::SendMessageW(controls_[超级列表框1], LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i),
                       win32::ScaleToDpi(kListColumns[i].width, dpi()));
    }
    if (ad_view_) ad_view_->fitPlaceholder();
}

// Enter reaches the window as a dialog key: it presses the focused button (the query
// button above all) and, in the list, edits the card.
void MainWindow::onEnter() {
    HWND focused = ::GetFocus();
    if (focused == controls_[超级列表框1]) {
        editSelectedCard();
        return;
    }
    const LONG style = ::GetWindowLongW(focused, GWL_STYLE);
    const bool push_button = (::SendMessageW(focused, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) &&
                             (style & BS_TYPEMASK) == BS_PUSHBUTTON;
    if (focused && ::IsChild(hwnd(), focused) && push_button) ::SendMessageW(focused, BM_CLICK, 0, 0);
}

// A click on another row deselects one and selects the other: look once both are done.
void MainWindow::onListItemChanged(const NMHDR& header) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
        !row_check_pending_) {
        row_check_pending_ = true;
        ::PostMessageW(hwnd(), kCheckCurrentRow, 0, 0);
    }
}

// The key is not consumed: the list handles it as well.
void MainWindow::onListKey(WORD key) {
    if (key == VK_DELETE) card_list_.deleteCurrentCard(dialogs_);
    if (key == VK_INSERT) addCard();
    if (key == VK_RETURN) editSelectedCard();
}

void MainWindow::onCurrentRowMaybeChanged() {
    const int row = surface_.currentRow(超级列表框1);
    if (row == notified_row_ && surface_.listFillings() == notified_rebuild_) return;
    notified_row_ = row;
    notified_rebuild_ = surface_.listFillings();
    query_panel_.onCardSelected(card_list_.currentRow());
}

void MainWindow::showCardMenuAtCursor() {
    POINT at;
    ::GetCursorPos(&at);
    ::TrackPopupMenu(card_menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
}

void MainWindow::showTrayMenuAtCursor() {
    // A modal window or message box of ours disables this window; the tray menu, which
    // reaches it all the same, must not open another window over that one.
    const bool no_modal_window = ::IsWindowEnabled(hwnd()) != FALSE;
    for (MenuCommand opens_a_window : TrayWindowCommands())
        win32::SetMenuItemEnabled(tray_menu_.get(), Command(opens_a_window), no_modal_window);
    POINT at;
    ::GetCursorPos(&at);
    // Only a menu of the foreground window closes when the user clicks elsewhere, and
    // only a message after it lets the next pop-up work.
    ::SetForegroundWindow(hwnd());
    ::TrackPopupMenu(tray_menu_.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
    ::PostMessageW(hwnd(), WM_NULL, 0, 0);
}

// A double click does nothing of its own: the releases around it are clicks already.
void MainWindow::onTrayEvent(UINT mouse_message) {
    switch (mouse_message) {
        case WM_LBUTTONUP: toggleVisible(); return;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU: showTrayMenuAtCursor(); return;
        default: return;
    }
}

void MainWindow::addCard() { openEditor(app::CardEditorMode::Add, ""); }

void MainWindow::editSelectedCard() {
    const std::optional<CardRow> row = card_list_.currentRow();
    if (row) openEditor(app::CardEditorMode::Edit, row->account);
}

void MainWindow::openEditor(app::CardEditorMode mode, const std::string& account) {
    CardEditorWindow::open(hwnd(), card_store_, {mode, account}, [this] { card_list_.reload(); });
}

// A failure of the shell is not reported.
void MainWindow::openWebsite() {
    win32::OpenWithShell(win32::WideFromGbk(build_settings::kMakerSiteAddress), hwnd());
}

void MainWindow::showHelp() {
    const std::string help = paths_.helpFile();
    if (!win32::FileSize(help)) {
        dialogs_.showPlain(HelpMissingText(build_settings::kMakerSiteAddress));
        return;
    }
    win32::OpenWithShell(win32::WideFromUtf8(help), hwnd());
}

void MainWindow::showAbout() {
    AboutWindow::open(hwnd(), [this] { openWebsite(); });
}

// A hidden window has no taskbar button; the tray icon stays.
void MainWindow::toggleVisible() {
    if (::IsWindowVisible(hwnd())) {
        ::ShowWindow(hwnd(), SW_HIDE);
    } else {
        ::ShowWindow(hwnd(), SW_SHOWNORMAL);
        ::SetForegroundWindow(hwnd());
    }
}

// The check mark is the state: it starts off at every start and is never saved.
void MainWindow::toggleTopmost() {
    const int command = Command(MenuCommand::ToggleTopmost);
    const bool on = !win32::IsMenuItemChecked(tray_menu_.get(), command);
    win32::SetMenuItemChecked(tray_menu_.get(), command, on);
    ::SetWindowPos(hwnd(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Destroying the window closes the store and ends the event loop: exit code 0.
void MainWindow::quit() { ::DestroyWindow(hwnd()); }

void MainWindow::setCaptionAndWidth(std::string_view caption, int width) {
    setCaption(caption);
    resizeToDesigned({width, kDesignedHeight});
}

void MainWindow::openDatabaseTool() {
    DatabaseToolWindow::open(hwnd(), {card_store_, settings_, paths_, build_settings::kDatabasePassword,
                                      [this] { card_list_.reload(); },
                                      [](int exit_code) { app::Application::exit(exit_code); }});
}

}  // namespace ui
