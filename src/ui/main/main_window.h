// MainWindow: the program's one long-lived window. Its creation builds the controls and
// runs the start-up sequence; it owns the card store for the whole run and closes it
// when destroyed, which ends the event loop. A table routes its controls' and menus'
// events to the panels, which hold the decisions; the panels, the clock and the typer
// reach the desktop through the small adapters composed here (window_hosts.h,
// startup_steps.h). The window itself handles what is a window's: its menu bar and
// tray menu, showing, hiding and keeping on top, and opening the program's other windows.
#pragma once

#include <memory>

#include "app/app_paths.h"
#include "app/card_checks.h"
#include "app/hotkey_registry.h"
#include "app/profile_settings.h"
#include "lookup/auto_typer.h"
#include "lookup/foreground_input_target.h"
#include "store/card_store.h"
#include "ui/adbox/ad_view_win.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/query_panel.h"
#include "ui/main/screen_keyboard.h"
#include "ui/main/search_bar.h"
#include "ui/main/startup_steps.h"
#include "ui/main/status_clock.h"
#include "ui/main/tray_icon.h"
#include "ui/main/win_control_surface.h"
#include "ui/main/window_hosts.h"
#include "win32/control_builder.h"
#include "win32/control_events.h"
#include "win32/dialog_focus.h"
#include "win32/unique_handle.h"
#include "win32/window.h"

namespace ui {

class MainWindow final : public win32::Window {
public:
    static constexpr int kDesignedWidth = 512;
    static constexpr int kDesignedHeight = 487;

    MainWindow(app::HotkeyRegistry& hotkeys, app::AppPaths paths);

    // Creates the window (running the start-up sequence) and shows it; false when the
    // window could not be created.
    bool open();

    void toggleVisible();
    void setCaptionAndWidth(std::string_view caption, int width);

    bool preTranslateMessage(MSG& message) override;

private:
    static constexpr UINT_PTR kAdvanceTimer = 1;  // ttime
    static constexpr UINT kAdvanceDelayMs = 800;

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void buildControls();
    void buildScreenKeyboard();
    void routeEvents();
    void startClockAndAdBox();
    void onDpiChanged() override;
    void onEnter();
    void onListItemChanged(const NMHDR& header);
    void onListKey(WORD key);
    void onCurrentRowMaybeChanged();
    void showCardMenuAtCursor();
    void showTrayMenuAtCursor();
    // `mouse_message` is what the tray icon reports: a button release, a double click, ...
    void onTrayEvent(UINT mouse_message);
    void toggleTopmost();
    void quit();
    void showHelp();
    void openWebsite();
    void showAbout();
    void addCard();
    void editSelectedCard();
    void openEditor(app::CardEditorMode mode, const std::string& account);
    void openDatabaseTool();
    void saveTypingSetting(std::string_view key, const std::string& value);

    app::HotkeyRegistry& hotkeys_;
    app::AppPaths paths_;
    app::ProfileSettings settings_;
    store::CardStore card_store_;
    win32::AcceleratorTable accelerators_;
    HMENU card_menu_ = nullptr;  // part of the window's menu bar, destroyed with it
    win32::MenuHandle tray_menu_;  // 托盘菜单: never in the menu bar, only popped up
    TrayIcon tray_icon_;

    win32::Controls controls_;
    win32::ControlEvents events_;
    win32::DialogFocus focus_;
    WinControlSurface surface_{controls_, focus_};
    MessageBoxDialogs dialogs_{*this};
    StatusBarClock clock_host_{controls_};
    StatusClock clock_{clock_host_};
    TypingControls typing_{controls_, surface_, query_panel_, *this};
    lookup::ForegroundInputTarget input_target_;
    lookup::AutoTyper typer_{typing_, input_target_};
    ScreenKeyboard keyboard_{surface_};
    CardListPanel card_list_{surface_, card_store_, dialogs_};
    SearchBar search_bar_{surface_, card_store_, card_list_, dialogs_};
    QueryPanel query_panel_{surface_, card_store_, dialogs_, typer_, keyboard_};
    StartupSteps startup_{{*this, tray_icon_, paths_, settings_, hotkeys_, card_store_, card_list_, query_panel_,
                           typing_, typer_}};
    std::unique_ptr<adbox::AdView> ad_view_;  // a child of the window: its view goes with it

    // The list row the query panel last heard of, and which filling of the list it was in.
    int notified_row_ = -1;
    unsigned notified_rebuild_ = 0;
    bool row_check_pending_ = false;
};

}  // namespace ui
