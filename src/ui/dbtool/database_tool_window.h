// DatabaseToolWindow: the modal database maintenance window over the main window. Its
// handlers (MaintenanceHandlers) ask the store's DatabaseMaintenance, which closes and
// reopens the card store around its file operations; the main window lends the store,
// the settings, the file locations, the reload of its card list and the end of the
// process for as long as the window shows.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "app/app_paths.h"
#include "app/app_settings.h"
#include "store/card_store.h"

namespace ui {

struct DatabaseToolRequest {
    store::CardStore& store;
    app::AppSettings& settings;
    const app::AppPaths& paths;
    std::string_view database_password;
    std::function<void()> reload_card_list;
    std::function<void(int exit_code)> exit_program;
};

class DatabaseToolWindow {
public:
    // Shows the window modally over `owner` and returns when it has closed.
    static void open(HWND owner, const DatabaseToolRequest& request);
};

}  // namespace ui
