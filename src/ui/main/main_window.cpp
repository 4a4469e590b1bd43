#include "ui/main/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "app/application.h"
#include "app/embedded_resources.h"
#include "app/update_check_win.h"
#include "build_settings.h"
#include "jet/journal.h"
#include "security/system_password_guard_win.h"
#include "ui/about/about_window.h"
#include "ui/dbtool/database_tool_window.h"
#include "ui/editor/card_editor_window.h"
#include "ui/main/main_controls.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/maker_site.h"
#include "win32/clipboard.h"
#include "win32/files.h"
#include "win32/menu_builder.h"
#include "win32/message_box.h"
#include "win32/message_pause.h"
#include "win32/program_font.h"
#include "win32/program_icon.h"
#include "win32/shell_open.h"
#include "win32/wide_text.h"

namespace ui {
namespace {

using namespace main_controls;

constexpr wchar_t kClassName[] = L"TessaroMainWindow";
constexpr UINT_PTR kAdvanceTimer = 1;  // ttime
constexpr UINT kAdvanceDelayMs = 800;
constexpr UINT_PTR kClockTimer = 2;  // 时钟1
constexpr UINT kClockPeriodMs = 1000;
constexpr UINT kCheckCurrentRow = WM_APP + 1;

constexpr int Command(MenuCommand command) { return static_cast<int>(command); }

constexpr win32::MenuItemSpec kCardMenu[] = {
    {"读取全部密保卡(&D)", Command(MenuCommand::ReloadAll), {FCONTROL, 'D'}},
    {},
    {"添加密保卡(&T)", Command(MenuCommand::Add), {FCONTROL, 'T'}},
    {"编辑密保卡(&F)", Command(MenuCommand::Edit), {FCONTROL, 'F'}},
    {"删除密保卡(&S)", Command(MenuCommand::Delete), {FCONTROL, 'S'}},
};
constexpr win32::MenuItemSpec kToolMenu[] = {
    {"数据库工具", Command(MenuCommand::DatabaseTool), {0, VK_F5}},
};
constexpr win32::MenuItemSpec kSecurityMenu[] = {
    {"登陆密码", Command(MenuCommand::LoginPassword), {0, VK_F4}},
};
constexpr win32::MenuItemSpec kHelpMenu[] = {
    {"使用说明", Command(MenuCommand::ShowHelp), {0, VK_F1}},
    {"官方网站(&W)", Command(MenuCommand::OpenWebsite), {0, VK_F3}},
    {},
    {"关于软件(&Z)", Command(MenuCommand::ShowAbout), {0, VK_F2}},
};

constexpr win32::MenuSpec kMenuBar[] = {
    {"密保卡操作(&M)", kCardMenu},
    {"工具库(&G)", kToolMenu},
    {"安全设置(&A)", kSecurityMenu},
    {"帮助(&B)", kHelpMenu},
};
constexpr int kCardMenuPosition = 0;

constexpr win32::MenuItemSpec kTrayHelpMenu[] = {
    {"使用说明", Command(MenuCommand::ShowHelp)},
    {"官方网站", Command(MenuCommand::OpenWebsite)},
    {"关于软件", Command(MenuCommand::ShowAbout)},
};
constexpr win32::MenuItemSpec kTrayMenu[] = {
    {"显示/隐藏", Command(MenuCommand::ToggleVisible)},
    {"窗口置顶", Command(MenuCommand::ToggleTopmost)},
    {},
    {"使用帮助", 0, {}, kTrayHelpMenu},
    {},
    {"关闭菜单", Command(MenuCommand::CloseMenu)},
    {},
    {"退出软件", Command(MenuCommand::Quit)},
};

// The tray menu's items that show a window of the program (the help item a box when the
// document is missing).
constexpr MenuCommand kTrayWindowCommands[] = {MenuCommand::ShowHelp, MenuCommand::ShowAbout};

constexpr std::string_view kContactText = "反馈：官网留言";

struct ListColumn {
    std::string_view header;
    int width;  // designed pixels
};
constexpr std::array<ListColumn, 3> kListColumns{{{"ID", 50}, {"密保类型", 90}, {"密保帐号", 135}}};

constexpr std::array<std::string_view, 6> kTypingSpeeds{"极速", "快速", "高速", "中速", "低速", "慢速"};

constexpr std::string_view kCoordinateHint =
    "不管你的密保卡是什么样子的，在这里坐标格式必须为：\r\n（格式：字母+数字）（例如：A1、B2、C3 "
    "这三个都是正确格式。）\r\n因为本软件提供横向字母、纵向字母的选择。所以能够根据你的设置，作出相应的判断，"
    "并取出您的结果。";

// The coordinate box of a control id, or none.
std::optional<std::string_view> CoordinateBox(int id) {
    for (const ControlName& box : {编辑框4, 编辑框5, 编辑框6}) {
        if (box.id == id) return box.text;
    }
    return std::nullopt;
}

}  // namespace

MainWindow::MainWindow(app::HotkeyRegistry& hotkeys, app::AppPaths paths)
    : hotkeys_(hotkeys), paths_(std::move(paths)), settings_(paths_.configFile()) {}

bool MainWindow::open() {
    HMENU menu_bar = win32::BuildMenuBar(kMenuBar);
    card_menu_ = ::GetSubMenu(menu_bar, kCardMenuPosition);
    tray_menu_.reset(win32::BuildPopupMenu(kTrayMenu));
    accelerators_ = win32::BuildAccelerators(kMenuBar);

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
    return true;
}

bool MainWindow::preTranslateMessage(MSG& message) {
    return win32::TranslateWindowAccelerator(hwnd(), accelerators_.get(), message);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            buildControls();
            onCreated();
            return 0;
        case WM_COMMAND:
            onCommand(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<const NMHDR*>(lparam));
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
    for (const ControlName& hidden : {外形框1, 外形框3, 鼠标键盘}) surface_.setVisible(hidden, false);
    keepFocusLikeADialog(focus_, list);

    win32::SetStatusPartText(controls_[状态条1], 0, SiteStatusText(build_settings::kMakerSiteAddress));
    win32::SetStatusPartText(controls_[状态条1], 1, kContactText);
}

// Only an instance that runs on reaches the network or ticks: a second instance, a
// cancelled login or a failed start asks for no advertisement.
void MainWindow::startClockAndAdBox() {
    ad_view_ = adbox::AdView::Open(controls_[超文本浏览框1], controls_[广告遮罩], adbox::AdPageAddress());
    clock_.tick();
    ::SetTimer(hwnd(), kClockTimer, kClockPeriodMs, nullptr);
}

void MainWindow::onDpiChanged() {
    controls_.rescale(dpi(), win32::ProgramFont(dpi()));
    for (int i = 0; i < static_cast<int>(kListColumns.size()); ++i) {
        ::SendMessageW(controls_[超级列表框1], LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i),
                       win32::ScaleToDpi(kListColumns[i].width, dpi()));
    }
    if (ad_view_) ad_view_->fitPlaceholder();
}

void MainWindow::onCreated() {
    if (app::StartupSequence(*this, paths_, build_settings::kDatabasePassword).run()) startClockAndAdBox();
}

void MainWindow::onCommand(int id, int code) {
    switch (id) {
        case Command(MenuCommand::ReloadAll): card_list_.reload(); return;
        case Command(MenuCommand::Add): addCard(); return;
        case Command(MenuCommand::Edit): editSelectedCard(); return;
        case Command(MenuCommand::Delete): deleteSelectedCard(); return;
        case Command(MenuCommand::DatabaseTool): openDatabaseTool(); return;
        case Command(MenuCommand::LoginPassword): changeLoginPassword(); return;
        case Command(MenuCommand::ShowHelp): showHelp(); return;
        case Command(MenuCommand::OpenWebsite): openWebsite(); return;
        case Command(MenuCommand::ShowAbout): showAbout(); return;
        case Command(MenuCommand::ToggleVisible): toggleVisible(); return;
        case Command(MenuCommand::ToggleTopmost): toggleTopmost(); return;
        case Command(MenuCommand::CloseMenu): return;
        case Command(MenuCommand::Quit): quit(); return;
        case IDOK: onEnter(); return;
    }
    if (const auto box = CoordinateBox(id)) {
        if (code == EN_CHANGE) ::SetTimer(hwnd(), kAdvanceTimer, kAdvanceDelayMs, nullptr);
        if (code == EN_SETFOCUS) query_panel_.onCoordinateFocused(*box);
        return;
    }
    if (id >= 键1.id && id < 键1.id + static_cast<int>(kCharacterKeys.size())) {
        keyboard_.pressKey(kKeyCharacters[static_cast<std::size_t>(id - 键1.id)]);
        return;
    }
    if (id == 搜索类型.id) {
        // A pick from the opened list, or a step with the arrow keys while it is closed.
        const bool dropped = ::SendMessageW(controls_[搜索类型], CB_GETDROPPEDSTATE, 0, 0) != FALSE;
        if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) search_bar_.onSearchTypeChanged();
    } else if (id == 搜索关键字.id) {
        if (code == CBN_SELENDOK)
            search_bar_.searchPickedType(static_cast<int>(::SendMessageW(controls_[搜索关键字], CB_GETCURSEL, 0, 0)));
    } else if (id == 输入速度列表框.id) {
        if (code == CBN_SELCHANGE) {
            settings_.writeText(app::settings_keys::kHotkeySection, app::settings_keys::kTypingSpeed,
                                std::to_string(surface_.selectedEntry(输入速度列表框)));
        }
    } else if (code != BN_CLICKED) {
        return;
    } else if (id == 搜索按钮.id) {
        search_bar_.search();
    } else if (id == 添加信息.id) {
        addCard();
    } else if (id == 继续搜索密保卡.id) {
        search_bar_.continueSearching();
    } else if (id == 显示全部密保卡.id) {
        card_list_.reload();
        surface_.setVisible(外形框3, false);
    } else if (id == 按钮2.id) {
        query_panel_.onQueryButton();
    } else if (id == 按钮1.id) {
        editSelectedCard();
    } else if (id == 按钮5.id) {
        deleteSelectedCard();
    } else if (id == 按钮3.id) {
        query_panel_.copyAccount();
    } else if (id == 按钮4.id) {
        query_panel_.copySerial();
    } else if (id == 键37.id) {
        keyboard_.backspace();
    } else if (id == 键38.id) {
        keyboard_.clearTarget();
    } else if (id == 一键输入选择框.id) {
        settings_.writeText(app::settings_keys::kHotkeySection, app::settings_keys::kFullInput,
                            fullInputMode() ? "1" : "0");
    }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
    const int id = static_cast<int>(header.idFrom);
    if (id == 超级列表框1.id) {
        switch (header.code) {
            case LVN_ITEMCHANGED: {
                const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
                // A click on another row deselects one and selects the other: look once both are done.
                if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
                    !row_check_pending_) {
                    row_check_pending_ = true;
                    ::PostMessageW(hwnd(), kCheckCurrentRow, 0, 0);
                }
                return 0;
            }
            case NM_DBLCLK: editSelectedCard(); return 0;
            case NM_RCLICK: showCardMenuAtCursor(); return 0;
            case LVN_KEYDOWN: onListKey(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey); return 0;
        }
        return 0;
    }
    if (header.code != NM_CLICK && header.code != NM_RETURN) return 0;
    if (id == 鼠标键盘按钮.id) {
        keyboard_.toggle();
    } else if (id == 超级链接框3.id) {
        showPlain(kCoordinateHint);
    } else if (id == 超级链接框1.id || id == 超级链接框2.id) {
        openWebsite();
    }
    return 0;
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

// The key is not consumed: the list handles it as well.
void MainWindow::onListKey(WORD key) {
    if (key == VK_DELETE) deleteSelectedCard();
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
    for (MenuCommand opens_a_window : kTrayWindowCommands)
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

void MainWindow::addCard() { openEditor(store::CardEditorMode::Add, ""); }

void MainWindow::editSelectedCard() {
    const std::optional<CardRow> row = card_list_.currentRow();
    if (row) openEditor(store::CardEditorMode::Edit, row->account);
}

void MainWindow::deleteSelectedCard() { card_list_.deleteCurrentCard(*this); }

void MainWindow::openEditor(store::CardEditorMode mode, const std::string& account) {
    CardEditorWindow::open(hwnd(), card_store_, {mode, account}, [this] { card_list_.reload(); });
}

// A failure of the shell is not reported.
void MainWindow::openWebsite() {
    win32::OpenWithShell(win32::WideFromGbk(build_settings::kMakerSiteAddress), hwnd());
}

void MainWindow::showHelp() {
    const std::string help = paths_.helpFile();
    if (!win32::FileSize(help)) {
        showPlain(HelpMissingText(build_settings::kMakerSiteAddress));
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

bool MainWindow::claimSingleInstance() { return app::Application::ensureSingleInstance(); }

std::optional<std::uint64_t> MainWindow::fileSize(const std::string& path) { return win32::FileSize(path); }

void MainWindow::removeFile(const std::string& path) { win32::RemoveFile(path); }

void MainWindow::writeResource(app::EmbeddedResource resource, const std::string& path) {
    // A rollback journal left beside a vanished database must not be applied to the new one.
    if (resource == app::EmbeddedResource::DatabaseTemplate) win32::RemoveFile(jet::JournalPath(path));
    app::WriteEmbeddedResource(resource, path);
}

// Loaded by full path from the run directory, at this call and not earlier.
bool MainWindow::attachSkin(const std::string& library_path) {
    skin_library_.reset(::LoadLibraryW(win32::WideFromUtf8(library_path).c_str()));
    if (!skin_library_) return false;
    using AttachFunction = int(__stdcall*)();
    auto attach = reinterpret_cast<AttachFunction>(
        reinterpret_cast<void*>(::GetProcAddress(skin_library_.get(), "SkinH_Attach")));
    if (!attach) return false;
    attach();
    return true;
}

void MainWindow::setCaptionAndWidth(std::string_view caption, int width) {
    setCaption(caption);
    resizeToDesigned({width, kDesignedHeight});
}

// The main window is not shown yet: the box stands on its own.
bool MainWindow::verifyLoginPassword() { return security::SystemPasswordGuard(nullptr).verifyAtStartup(); }

void MainWindow::changeLoginPassword() { security::SystemPasswordGuard(hwnd()).changePassword(); }

void MainWindow::openDatabaseTool() {
    DatabaseToolWindow::open(hwnd(), {card_store_, settings_, paths_, build_settings::kDatabasePassword,
                                      [this] { card_list_.reload(); },
                                      [](int exit_code) { app::Application::exit(exit_code); }});
}

bool MainWindow::runUpdateCheck() { return app::RunUpdateCheck(paths_.updateManifestFile()); }

base::Status MainWindow::openCardStore(const std::string& path, std::string_view password) {
    return card_store_.open(path, password);
}

void MainWindow::reloadCardList() { card_list_.reload(); }

void MainWindow::disableQueryPanel(std::string_view caption) { query_panel_.disable(caption); }

void MainWindow::addTrayIcon(std::string_view tip) {
    tray_icon_.add(hwnd(), kTrayIconId, win32::LoadProgramIcon(win32::IconKind::Small, win32::ScreenDpi()), tip,
                   kTrayMessage);
}

bool MainWindow::registerHotkey(std::uint32_t modifiers, std::uint32_t key, app::HotkeyAction action) {
    if (!hotkey_system_) hotkey_system_ = std::make_unique<app::WindowHotkeySystem>(hwnd(), hotkeys_);
    app::HotkeyRegistry::Callback callback;
    switch (action) {
        case app::HotkeyAction::ToggleVisible: callback = [this] { toggleVisible(); }; break;
        case app::HotkeyAction::AutoType: callback = [this] { typer_.onHotkey(); }; break;
    }
    return hotkeys_.registerHotkey(*hotkey_system_, modifiers, key, std::move(callback));
}

app::AppSettings& MainWindow::settings() { return settings_; }

// Above the last entry selects the last; below the first selects none.
void MainWindow::setTypingSpeedIndex(int index) {
    const int last = static_cast<int>(kTypingSpeeds.size()) - 1;
    surface_.selectEntry(输入速度列表框, index < 0 ? -1 : std::min(index, last));
}

void MainWindow::setFullInputMode(bool on) {
    ::SendMessageW(controls_[一键输入选择框], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::showError(std::string_view text, std::string_view title) {
    win32::ShowMessage(text, win32::MessageIcon::Error, title);
}

void MainWindow::exit(int exit_code) { app::Application::exit(exit_code); }

void MainWindow::showError(std::string_view text) { win32::ShowMessage(text, win32::MessageIcon::Error); }

void MainWindow::showInformation(std::string_view text) { win32::ShowMessage(text, win32::MessageIcon::Information); }

void MainWindow::showPlain(std::string_view text) { win32::ShowMessage(text, win32::MessageIcon::None); }

bool MainWindow::askYesNo(std::string_view text) {
    return win32::ShowMessage(text, win32::MessageIcon::Question) == win32::MessageResult::Yes;
}

void MainWindow::copyToClipboard(std::string_view text) { win32::SetClipboardText(hwnd(), text); }

std::string MainWindow::resultText() { return surface_.text(标签4); }

bool MainWindow::fullInputMode() {
    return ::SendMessageW(controls_[一键输入选择框], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int MainWindow::speedIndex() { return surface_.selectedEntry(输入速度列表框); }

// The menu shortcuts keep working between the values of a full-input run.
void MainWindow::pause(std::chrono::milliseconds duration) { win32::PauseProcessingMessages(duration, this); }

base::LocalDateTime MainWindow::localNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Asked once a second for the whole run; the answer does not matter.
void MainWindow::trimWorkingSet() {
    ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void MainWindow::showClockText(std::string_view text) {
    win32::SetStatusPartText(controls_[状态条1], kClockPart, text);
}

}  // namespace ui
