// MainWindow: the program's one long-lived window. Its creation builds the controls and
// runs the start-up sequence (it is the sequence's host); it owns the card store for
// the whole run and closes it when destroyed, which ends the event loop. Its handlers
// route control events to the panels, which hold the decisions. It also ties the
// program to the desktop: the menu bar and the tray icon with its menu, showing, hiding
// and keeping on top, the status-bar clock, the help document, the maker's site and
// the About window.
#pragma once

#include <memory>

#include "app/hotkey_registry.h"
#include "app/hotkey_registry_win.h"
#include "app/profile_settings.h"
#include "app/startup_sequence.h"
#include "lookup/auto_typer.h"
#include "lookup/foreground_input_target.h"
#include "store/card_store.h"
#include "ui/adbox/ad_view_win.h"
#include "ui/editor/card_checks.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/query_panel.h"
#include "ui/main/screen_keyboard.h"
#include "ui/main/search_bar.h"
#include "ui/main/status_clock.h"
#include "ui/main/tray_icon.h"
#include "ui/main/win_control_surface.h"
#include "win32/control_builder.h"
#include "win32/dialog_focus.h"
#include "win32/unique_handle.h"
#include "win32/window.h"

namespace ui {

class MainWindow final : public win32::Window,
                         private app::StartupHost,
                         private UserDialogs,
                         private lookup::TypingHost,
                         private ClockHost {
public:
    static constexpr int kDesignedWidth = 512;
    static constexpr int kDesignedHeight = 487;

    MainWindow(app::HotkeyRegistry& hotkeys, app::AppPaths paths);

    // Creates the window (running the start-up sequence) and shows it; false when the
    // window could not be created.
    bool open();

    void toggleVisible();
    void toggleTopmost();
    void quit();
    void showHelp();
    void openWebsite();
    void showAbout();
    // `mouse_message` is what the tray icon reports: a button release, a double click, ...
    void onTrayEvent(UINT mouse_message);
    void addCard();
    void editSelectedCard();
    void deleteSelectedCard();

    bool preTranslateMessage(MSG& message) override;

private:
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void onCreated();
    void buildControls();
    void startClockAndAdBox();
    void onDpiChanged() override;
    void onCommand(int id, int code);
    LRESULT onNotify(const NMHDR& header);
    void onEnter();
    void onListKey(WORD key);
    void onCurrentRowMaybeChanged();
    void showCardMenuAtCursor();
    void showTrayMenuAtCursor();
    void openEditor(CardEditorMode mode, const std::string& account);
    void openDatabaseTool();
    void changeLoginPassword();

    // StartupHost
    bool claimSingleInstance() override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void removeFile(const std::string& path) override;
    void writeResource(app::EmbeddedResource resource, const std::string& path) override;
    bool attachSkin(const std::string& library_path) override;
    void setCaptionAndWidth(std::string_view caption, int width) override;
    bool verifyLoginPassword() override;
    bool runUpdateCheck() override;
    base::Status openCardStore(const std::string& path, std::string_view password) override;
    void reloadCardList() override;
    void disableQueryPanel(std::string_view caption) override;
    void addTrayIcon(std::string_view tip) override;
    bool registerHotkey(std::uint32_t modifiers, std::uint32_t key, app::HotkeyAction action) override;
    app::AppSettings& settings() override;
    void setTypingSpeedIndex(int index) override;
    void setFullInputMode(bool on) override;
    void showError(std::string_view text, std::string_view title) override;
    void exit(int exit_code) override;

    // UserDialogs
    void showError(std::string_view text) override;
    void showInformation(std::string_view text) override;
    void showPlain(std::string_view text) override;
    bool askYesNo(std::string_view text) override;
    void copyToClipboard(std::string_view text) override;

    // TypingHost
    std::string resultText() override;
    bool fullInputMode() override;
    int speedIndex() override;
    void pause(std::chrono::milliseconds duration) override;

    // ClockHost
    base::LocalDateTime localNow() override;
    void trimWorkingSet() override;
    void showClockText(std::string_view text) override;

    app::HotkeyRegistry& hotkeys_;
    app::AppPaths paths_;
    app::ProfileSettings settings_;
    store::CardStore card_store_;
    std::unique_ptr<app::WindowHotkeySystem> hotkey_system_;
    win32::ModuleHandle skin_library_;
    win32::AcceleratorTable accelerators_;
    HMENU card_menu_ = nullptr;  // part of the window's menu bar, destroyed with it
    win32::MenuHandle tray_menu_;  // 托盘菜单: never in the menu bar, only popped up
    TrayIcon tray_icon_;
    StatusClock clock_{*this};

    win32::Controls controls_;
    win32::DialogFocus focus_;
    WinControlSurface surface_{controls_, focus_};
    lookup::ForegroundInputTarget input_target_;
    lookup::AutoTyper typer_{*this, input_target_};
    ScreenKeyboard keyboard_{surface_};
    CardListPanel card_list_{surface_, card_store_, *this};
    SearchBar search_bar_{surface_, card_store_, card_list_, *this};
    QueryPanel query_panel_{surface_, card_store_, *this, typer_, keyboard_};
    std::unique_ptr<adbox::AdView> ad_view_;  // a child of the window: its view goes with it

    // The list row the query panel last heard of, and which filling of the list it was in.
    int notified_row_ = -1;
    unsigned notified_rebuild_ = 0;
    bool row_check_pending_ = false;
};

}  // namespace ui
