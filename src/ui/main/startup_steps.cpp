/*
 * Carries out each start-up effect by passing it to the application, the store, the window or a
 * Win32 helper; the order of the steps is the caller's. What must last beyond a single call, the
 * skin library and the hotkey system, is kept in members. The longer steps leave a named mark in
 * StartupTimes once their work is done.
 */
#include "ui/main/startup_steps.h"

#include "app/application.h"
#include "app/embedded_resources.h"
#include "app/startup_times.h"
#include "app/update_check_win.h"
#include "security/system_password_guard_win.h"
#include "store/database_maintenance.h"
#include "ui/main/main_controls.h"
#include "ui/main/main_window.h"
#include "win32/files.h"
#include "win32/message_box.h"
#include "win32/program_icon.h"
#include "win32/wide_text.h"

namespace ui {

bool StartupSteps::claimSingleInstance() { return app::Application::ensureSingleInstance(); }

std::optional<std::uint64_t> StartupSteps::fileSize(const std::string& path) { return win32::FileSize(path); }

void StartupSteps::removeFile(const std::string& path) { win32::RemoveFile(path); }

void StartupSteps::writeResource(app::EmbeddedResource resource, const std::string& path) {
    // A rollback journal left beside a vanished database must not be applied to the new one.
    if (resource == app::EmbeddedResource::DatabaseTemplate) store::DiscardJournal(path);
    app::WriteEmbeddedResource(resource, path);
}

// Loaded by full path from the run directory, at this call and not earlier.
bool StartupSteps::attachSkin(const std::string& library_path) {
    // The handle goes into a member, so the library stays loaded after this call; unloading it
    // would take away code that the skin may still run.
    skin_library_.reset(::LoadLibraryW(win32::WideFromUtf8(library_path).c_str()));
    if (!skin_library_) return false;
    using AttachFunction = int(__stdcall*)();
    // GetProcAddress finds the function by name alone, so AttachFunction must match its calling
    // convention and result. The step through void* keeps compilers from warning about a cast
    // between unlike function types.
    auto attach = reinterpret_cast<AttachFunction>(
        reinterpret_cast<void*>(::GetProcAddress(skin_library_.get(), "SkinH_Attach")));
    if (!attach) return false;
    attach();
    // Marked only when the skin was attached; both failures return before this and leave no "skin"
    // entry.
    app::StartupTimes::mark("skin");
    return true;
}

void StartupSteps::setCaptionAndWidth(std::string_view caption, int width) {
    parts_.window.setCaptionAndWidth(caption, width);
}

// The main window is not shown yet: the box stands on its own.
bool StartupSteps::verifyLoginPassword() {
    const bool verified = security::SystemPasswordGuard(nullptr).verifyAtStartup();
    app::StartupTimes::mark("login-check");
    return verified;
}

bool StartupSteps::runUpdateCheck() {
    const bool go_on = app::RunUpdateCheck(parts_.paths.updateManifestFile());
    app::StartupTimes::mark("update-check");
    return go_on;
}

base::Status StartupSteps::openCardStore(const std::string& path, std::string_view password) {
    base::Status opened = parts_.store.open(path, password);
    // Marked whether or not the database opened; the caller learns the outcome from the returned
    // status.
    app::StartupTimes::mark("database-open");
    return opened;
}

// Passes on the kept_file of each note the store has from its opening, in the store's order;
// without notes the result is empty.
std::vector<std::string> StartupSteps::keptJournals() {
    std::vector<std::string> kept;
    for (const auto& note : parts_.store.openNotes()) kept.push_back(note.kept_file);
    return kept;
}

void StartupSteps::reloadCardList() {
    parts_.card_list.reload();
    app::StartupTimes::mark("list-fill");
}

void StartupSteps::disableQueryPanel(std::string_view caption) { parts_.query_panel.disable(caption); }

// Takes the window's handle, so the window must have been created by now. The icon's mouse
// messages come back to that window as kTrayMessage.
void StartupSteps::addTrayIcon(std::string_view tip) {
    parts_.tray_icon.add(parts_.window.hwnd(), main_controls::kTrayIconId,
                         win32::LoadProgramIcon(win32::IconKind::Small, win32::ScreenDpi()), tip,
                         main_controls::kTrayMessage);
}

bool StartupSteps::registerHotkey(std::uint32_t modifiers, std::uint32_t key, app::HotkeyAction action) {
    // Built at the first registration, because it needs the window's handle, and then shared by
    // the later ones.
    if (!hotkey_system_)
        hotkey_system_ = std::make_unique<app::WindowHotkeySystem>(parts_.window.hwnd(), parts_.hotkeys);
    app::HotkeyRegistry::Callback callback;
    switch (action) {
        // Both callbacks capture this object while the registry belongs to the caller, so this
        // object must live as long as a registered hotkey can fire.
        case app::HotkeyAction::ToggleVisible: callback = [this] { parts_.window.toggleVisible(); }; break;
        case app::HotkeyAction::AutoType: callback = [this] { parts_.typer.onHotkey(); }; break;
    }
    return parts_.hotkeys.registerHotkey(*hotkey_system_, modifiers, key, std::move(callback));
}

app::AppSettings& StartupSteps::settings() { return parts_.settings; }

void StartupSteps::setTypingSpeedIndex(int index) { parts_.typing.setSpeedIndex(index); }

void StartupSteps::setFullInputMode(bool on) { parts_.typing.setFullInputMode(on); }

void StartupSteps::showError(std::string_view text, std::string_view title) {
    win32::ShowMessage(text, win32::MessageIcon::Error, title);
}

void StartupSteps::showInformation(std::string_view text, std::string_view title) {
    win32::ShowMessage(text, win32::MessageIcon::Information, title);
}

void StartupSteps::exit(int exit_code) { app::Application::exit(exit_code); }

}  // namespace ui
