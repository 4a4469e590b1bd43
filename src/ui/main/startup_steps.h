// StartupSteps: the effects of the start-up sequence as the main window's run has them.
// It owns what start-up loads for the whole run (the skin library, the window's hotkey
// system) and otherwise acts on the window, its panels and controls, the card store and
// the settings it is given, all of which outlive it.
#pragma once

#include <functional>
#include <memory>

#include "app/hotkey_registry.h"
#include "app/hotkey_registry_win.h"
#include "app/startup_sequence.h"
#include "lookup/auto_typer.h"
#include "store/card_store.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/query_panel.h"
#include "ui/main/tray_icon.h"
#include "ui/main/window_hosts.h"
#include "win32/unique_handle.h"

namespace ui {

class MainWindow;

struct StartupParts {
    MainWindow& window;
    TrayIcon& tray_icon;
    const app::AppPaths& paths;
    app::AppSettings& settings;
    app::HotkeyRegistry& hotkeys;
    store::CardStore& store;
    CardListPanel& card_list;
    QueryPanel& query_panel;
    TypingControls& typing;
    lookup::AutoTyper& typer;
};

class StartupSteps final : public app::StartupHost {
public:
    explicit StartupSteps(const StartupParts& parts) : parts_(parts) {}

    bool claimSingleInstance() override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void removeFile(const std::string& path) override;
    void writeResource(app::EmbeddedResource resource, const std::string& path) override;
    bool attachSkin(const std::string& library_path) override;
    void setCaptionAndWidth(std::string_view caption, int width) override;
    bool verifyLoginPassword() override;
    bool runUpdateCheck() override;
    base::Status openCardStore(const std::string& path, std::string_view password) override;
    std::vector<std::string> keptJournals() override;
    void reloadCardList() override;
    void disableQueryPanel(std::string_view caption) override;
    void addTrayIcon(std::string_view tip) override;
    bool registerHotkey(std::uint32_t modifiers, std::uint32_t key, app::HotkeyAction action) override;
    app::AppSettings& settings() override;
    void setTypingSpeedIndex(int index) override;
    void setFullInputMode(bool on) override;
    void showError(std::string_view text, std::string_view title) override;
    void showInformation(std::string_view text, std::string_view title) override;
    void exit(int exit_code) override;

private:
    StartupParts parts_;
    win32::ModuleHandle skin_library_;
    std::unique_ptr<app::WindowHotkeySystem> hotkey_system_;
};

}  // namespace ui
