/*
 * Fills events_, the table that ties menu commands, control commands and control notifications to
 * handlers, so user input reaches the code that acts on it. Nothing is decided here: most handlers
 * pass straight to a panel or to a method of the window, and the menu and the buttons share the
 * same calls for adding, editing and deleting a card. The handlers capture this and run after
 * routeEvents() has returned, so they may use members but none of its locals by reference.
 */
#include "ui/main/main_window.h"

#include <commctrl.h>

#include <utility>

#include "security/system_password_guard_win.h"
#include "ui/main/main_controls.h"

namespace ui {
namespace {

using namespace main_controls;

constexpr std::string_view kCoordinateHint =
    "不管你的密保卡是什么样子的，在这里坐标格式必须为：\r\n（格式：字母+数字）（例如：A1、B2、C3 "
    "这三个都是正确格式。）\r\n因为本软件提供横向字母、纵向字母的选择。所以能够根据你的设置，作出相应的判断，"
    "并取出您的结果。";

}  // namespace

// Which control's notification, or which menu command, runs what.
void MainWindow::routeEvents() {
    // CloseMenu has an empty handler on purpose: picking an item already dismisses a popup menu,
    // so nothing is left to do.
    const std::pair<MenuCommand, win32::ControlEvents::Handler> menu_commands[] = {
        {MenuCommand::ReloadAll, [this] { card_list_.reload(); }},
        {MenuCommand::Add, [this] { addCard(); }},
        {MenuCommand::Edit, [this] { editSelectedCard(); }},
        {MenuCommand::Delete, [this] { card_list_.deleteCurrentCard(dialogs_); }},
        {MenuCommand::DatabaseTool, [this] { openDatabaseTool(); }},
        {MenuCommand::LoginPassword, [this] { security::SystemPasswordGuard(hwnd()).changePassword(); }},
        {MenuCommand::ShowHelp, [this] { showHelp(); }},
        {MenuCommand::OpenWebsite, [this] { openWebsite(); }},
        {MenuCommand::ShowAbout, [this] { showAbout(); }},
        {MenuCommand::ToggleVisible, [this] { toggleVisible(); }},
        {MenuCommand::ToggleTopmost, [this] { toggleTopmost(); }},
        {MenuCommand::CloseMenu, [] {}},
        {MenuCommand::Quit, [this] { quit(); }},
    };
    for (const auto& [command, handler] : menu_commands) events_.onMenu(static_cast<int>(command), handler);
    events_.onCommand(IDOK, BN_CLICKED, [this] { onEnter(); });

    // SetTimer with the same window and id replaces the running timer, so each change restarts the
    // 800 ms wait: changes at 0 and 300 ms give a first tick at about 1100 ms, not two. The focus
    // handler copies box because it runs long after this loop has ended.
    for (const ControlName& box : {编辑框4, 编辑框5, 编辑框6}) {
        events_.onCommand(box, EN_CHANGE, [this] { ::SetTimer(hwnd(), kAdvanceTimer, kAdvanceDelayMs, nullptr); });
        events_.onCommand(box, EN_SETFOCUS, [this, box] { query_panel_.onCoordinateFocused(box); });
    }
    // Key and character are paired by index alone, and the layout captions the keys by the same
    // pairing. kCharacterKeys and kKeyCharacters must keep the same order, or a key would type
    // something other than it shows.
    for (std::size_t i = 0; i < kCharacterKeys.size(); ++i) {
        events_.onCommand(kCharacterKeys[i], BN_CLICKED, [this, i] { keyboard_.pressKey(kKeyCharacters[i]); });
    }
    events_.onCommand(键37, BN_CLICKED, [this] { keyboard_.backspace(); });
    events_.onCommand(键38, BN_CLICKED, [this] { keyboard_.clearTarget(); });

    // A pick from the opened list, or a step with the arrow keys while it is closed.
    events_.onCommand(搜索类型, CBN_SELENDOK, [this] { search_bar_.onSearchTypeChanged(); });
    // Moving through the opened list also sends CBN_SELCHANGE; the dropped-state test ignores
    // those steps, so browsing does not switch the search type before a pick.
    events_.onCommand(搜索类型, CBN_SELCHANGE, [this] {
        if (!::SendMessageW(controls_[搜索类型], CB_GETDROPPEDSTATE, 0, 0)) search_bar_.onSearchTypeChanged();
    });
    events_.onCommand(搜索关键字, CBN_SELENDOK, [this] {
        search_bar_.searchPickedType(static_cast<int>(::SendMessageW(controls_[搜索关键字], CB_GETCURSEL, 0, 0)));
    });
    events_.onCommand(搜索按钮, BN_CLICKED, [this] { search_bar_.search(); });
    events_.onCommand(继续搜索密保卡, BN_CLICKED, [this] { search_bar_.continueSearching(); });
    // 外形框3 is the nothing-found panel that holds this button and lies over the list; hiding it
    // uncovers the reloaded rows.
    events_.onCommand(显示全部密保卡, BN_CLICKED, [this] {
        card_list_.reload();
        surface_.setVisible(外形框3, false);
    });
    events_.onCommand(添加信息, BN_CLICKED, [this] { addCard(); });
    events_.onCommand(按钮1, BN_CLICKED, [this] { editSelectedCard(); });
    events_.onCommand(按钮5, BN_CLICKED, [this] { card_list_.deleteCurrentCard(dialogs_); });
    events_.onCommand(按钮2, BN_CLICKED, [this] { query_panel_.onQueryButton(); });
    events_.onCommand(按钮3, BN_CLICKED, [this] { query_panel_.copyAccount(); });
    events_.onCommand(按钮4, BN_CLICKED, [this] { query_panel_.copySerial(); });
    // The setting stores the list position as digits, so index 2 is saved as "2"; reordering the
    // speeds would change what a saved value means.
    events_.onCommand(输入速度列表框, CBN_SELCHANGE, [this] {
        saveTypingSetting(app::settings_keys::kTypingSpeed, std::to_string(typing_.speedIndex()));
    });
    events_.onCommand(一键输入选择框, BN_CLICKED, [this] {
        saveTypingSetting(app::settings_keys::kFullInput, typing_.fullInputMode() ? "1" : "0");
    });

    events_.onNotify(超级列表框1, LVN_ITEMCHANGED, [this](const NMHDR& header) { onListItemChanged(header); });
    events_.onNotify(超级列表框1, NM_DBLCLK, [this](const NMHDR&) { editSelectedCard(); });
    events_.onNotify(超级列表框1, NM_RCLICK, [this](const NMHDR&) { showCardMenuAtCursor(); });
    // NMHDR is the first member of NMLVKEYDOWN, so the cast reaches the key code behind it. It is
    // valid only for LVN_KEYDOWN.
    events_.onNotify(超级列表框1, LVN_KEYDOWN, [this](const NMHDR& header) {
        onListKey(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
    });
    // The screen keyboard is not among the main window's initial controls, so
    // buildScreenKeyboard() has to run before toggle().
    const std::pair<ControlName, win32::ControlEvents::NotifyHandler> links[] = {
        {鼠标键盘按钮,
         [this](const NMHDR&) {
             buildScreenKeyboard();
             keyboard_.toggle();
         }},
        {超级链接框3, [this](const NMHDR&) { dialogs_.showPlain(kCoordinateHint); }},
        {超级链接框1, [this](const NMHDR&) { openWebsite(); }},
        {超级链接框2, [this](const NMHDR&) { openWebsite(); }},
    };
    // A link reports a mouse click as NM_CLICK and the Enter key as NM_RETURN; both are needed for
    // it to work without a mouse.
    for (const auto& [link, handler] : links) {
        events_.onNotify(link, NM_CLICK, handler);
        events_.onNotify(link, NM_RETURN, handler);
    }
}

}  // namespace ui
