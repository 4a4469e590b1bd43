// MainWindow: the program's one long-lived window. Its creation runs the start-up
// sequence (it is the sequence's host); it owns the card store for the whole run and
// closes it when destroyed, which ends the event loop.
#pragma once

#include <memory>

#include "app/hotkey_registry.h"
#include "app/hotkey_registry_win.h"
#include "app/profile_settings.h"
#include "app/startup_sequence.h"
#include "store/card_store.h"
#include "win32/unique_handle.h"
#include "win32/window.h"

namespace ui {

class MainWindow final : public win32::Window, private app::StartupHost {
public:
    static constexpr int kDesignedWidth = 512;
    static constexpr int kDesignedHeight = 487;

    MainWindow(app::HotkeyRegistry& hotkeys, app::AppPaths paths);

    // Creates the window (running the start-up sequence) and shows it; false when the
    // window could not be created.
    bool open();

    void toggleVisible();

private:
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void onCreated();

    // StartupHost
    bool claimSingleInstance() override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void removeFile(const std::string& path) override;
    void writeResource(app::EmbeddedResource resource, const std::string& path) override;
    bool attachSkin(const std::string& library_path) override;
    void setCaptionAndWidth(std::string_view caption, int width) override;
    bool verifyLoginPassword() override;
    bool runUpdateCheck() override;
    bool openCardStore(const std::string& path, std::string_view password) override;
    void reloadCardList() override;
    void disableQueryPanel(std::string_view caption) override;
    void addTrayIcon(std::string_view tip) override;
    bool registerHotkey(std::uint32_t modifiers, std::uint32_t key, app::HotkeyAction action) override;
    app::AppSettings& settings() override;
    void setTypingSpeedIndex(int index) override;
    void setFullInputMode(bool on) override;
    void showError(std::string_view text, std::string_view title) override;
    void exit(int exit_code) override;

    app::HotkeyRegistry& hotkeys_;
    app::AppPaths paths_;
    app::ProfileSettings settings_;
    store::CardStore card_store_;
    std::unique_ptr<app::WindowHotkeySystem> hotkey_system_;
    win32::ModuleHandle skin_library_;
    int typing_speed_index_ = -1;
    bool full_input_mode_ = false;
};

}  // namespace ui
