#include "ui/main/main_window.h"

#include "app/application.h"
#include "app/embedded_resources.h"
#include "build_settings.h"
#include "resource_ids.h"
#include "win32/files.h"
#include "win32/message_box.h"
#include "win32/wide_text.h"

namespace ui {
namespace {
constexpr wchar_t kClassName[] = L"TessaroMainWindow";
}

MainWindow::MainWindow(app::HotkeyRegistry& hotkeys, app::AppPaths paths)
    : hotkeys_(hotkeys), paths_(std::move(paths)), settings_(paths_.configFile()) {}

bool MainWindow::open() {
    win32::WindowSpec spec{kClassName, ""};
    spec.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    spec.width = kDesignedWidth;
    spec.height = kDesignedHeight;
    spec.icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TESSARO));
    if (!create(spec)) return false;
    ::ShowWindow(hwnd(), SW_SHOWNORMAL);
    ::UpdateWindow(hwnd());
    return true;
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            onCreated();
            return 0;
        case WM_DESTROY:
            card_store_.close();
            ::PostQuitMessage(0);
            return 0;
        default:
            return Window::handleMessage(message, wparam, lparam);
    }
}

void MainWindow::onCreated() {
    app::StartupSequence(*this, paths_, build_settings::kDatabasePassword).run();
}

void MainWindow::toggleVisible() {
    if (::IsWindowVisible(hwnd())) {
        ::ShowWindow(hwnd(), SW_HIDE);
    } else {
        ::ShowWindow(hwnd(), SW_SHOWNORMAL);
        ::SetForegroundWindow(hwnd());
    }
}

bool MainWindow::claimSingleInstance() { return app::Application::ensureSingleInstance(); }

std::optional<std::uint64_t> MainWindow::fileSize(const std::string& path) { return win32::FileSize(path); }

void MainWindow::removeFile(const std::string& path) { win32::RemoveFile(path); }

void MainWindow::writeResource(app::EmbeddedResource resource, const std::string& path) {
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
    RECT bounds;
    ::GetWindowRect(hwnd(), &bounds);
    ::SetWindowPos(hwnd(), nullptr, 0, 0, width, bounds.bottom - bounds.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Login password: arrives with the password guard.
bool MainWindow::verifyLoginPassword() { return true; }

// Update check: arrives with the update checker.
bool MainWindow::runUpdateCheck() { return true; }

bool MainWindow::openCardStore(const std::string& path, std::string_view password) {
    return card_store_.open(path, password);
}

// Card list: arrives with the card list panel.
void MainWindow::reloadCardList() {}

// Query panel: arrives with the query panel.
void MainWindow::disableQueryPanel(std::string_view) {}

// Tray icon: arrives with the tray.
void MainWindow::addTrayIcon(std::string_view) {}

bool MainWindow::registerHotkey(std::uint32_t modifiers, std::uint32_t key, app::HotkeyAction action) {
    if (!hotkey_system_) hotkey_system_ = std::make_unique<app::WindowHotkeySystem>(hwnd(), hotkeys_);
    app::HotkeyRegistry::Callback callback;
    switch (action) {
        case app::HotkeyAction::ToggleVisible: callback = [this] { toggleVisible(); }; break;
        case app::HotkeyAction::AutoType: callback = [] {}; break;  // arrives with the auto-typer
    }
    return hotkeys_.registerHotkey(*hotkey_system_, modifiers, key, std::move(callback));
}

app::AppSettings& MainWindow::settings() { return settings_; }

void MainWindow::setTypingSpeedIndex(int index) { typing_speed_index_ = index; }

void MainWindow::setFullInputMode(bool on) { full_input_mode_ = on; }

void MainWindow::showError(std::string_view text, std::string_view title) {
    win32::ShowMessage(text, win32::MessageIcon::Error, title);
}

void MainWindow::exit(int exit_code) { app::Application::exit(exit_code); }

}  // namespace ui
