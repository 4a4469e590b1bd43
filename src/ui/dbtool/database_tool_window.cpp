/*
 * Joins the maintenance handlers to a real window. Clicks arrive as WM_COMMAND, go through the
 * event table to a handler, and come back as calls on the view for texts and the check box, on the
 * message boxes, or on the host for the main window's part. The window object owns the file
 * access, the store connection and the handlers, and lives on the stack for one modal run. The
 * controls have to be built before the first refresh, which writes into them.
 */
#include "ui/dbtool/database_tool_window.h"

#include <memory>
#include <string>

#include "store/database_maintenance.h"
#include "ui/dbtool/database_tool_controls.h"
#include "ui/dbtool/database_tool_layout.h"
#include "ui/dbtool/maintenance_handlers.h"
#include "win32/control_builder.h"
#include "win32/control_events.h"
#include "win32/dialog_focus.h"
#include "win32/message_box.h"
#include "win32/modal_loop.h"
#include "win32/program_font.h"
#include "win32/program_icon.h"
#include "win32/window.h"
#include "win32/window_text.h"

namespace ui {
namespace {

using namespace database_tool_controls;

constexpr std::string_view kCaption = "数据库管理工具";
using database_tool_layout::kDesignedHeight;
using database_tool_layout::kDesignedWidth;

// The return after the switch covers a value outside the four listed, which an enum variable can
// still hold.
std::string_view NameOf(dbtool::InfoLine line) {
    switch (line) {
        case dbtool::InfoLine::DatabaseSize: return 数据库大小;
        case dbtool::InfoLine::CompactedSize: return 压缩后大小;
        case dbtool::InfoLine::BackupPresent: return 数据库备份;
        case dbtool::InfoLine::LastBackup: return 最后备份于;
    }
    return 数据库大小;
}

class MessageBoxes final : public dbtool::MaintenanceDialogs {
public:
    void showError(std::string_view text, std::string_view title) override {
        win32::ShowMessage(text, win32::MessageIcon::Error, title);
    }
    void showInformation(std::string_view text, std::string_view title) override {
        win32::ShowMessage(text, win32::MessageIcon::Information, title);
    }
    // Any result other than Yes counts as No, so the handler goes ahead only on a clear consent.
    bool askYesNo(std::string_view text, std::string_view title) override {
        return win32::ShowMessage(text, win32::MessageIcon::Question, title) == win32::MessageResult::Yes;
    }
};

// The main window's side, and what any window of this thread can do.
class ProgramHost final : public dbtool::MaintenanceHost {
public:
    // The request is kept by reference and must outlive the host; open() ensures this by returning
    // only after the modal loop.
    explicit ProgramHost(const DatabaseToolRequest& request) : request_(request) {}

    void reloadCardList() override { request_.reload_card_list(); }
    // Only paint handlers run: a click that waits in the queue must not start another
    // handler in the middle of this one, while the store may be closed.
    void repaintWindows() override {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                // TRUE carries the enumeration on to the next window; FALSE would end it after the
                // first.
                return TRUE;
            },
            0);
    }
    void exitProgram(int exit_code) override { request_.exit_program(exit_code); }
    base::LocalDateTime now() override {
        SYSTEMTIME local;
        ::GetLocalTime(&local);
        return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    }

private:
    const DatabaseToolRequest& request_;
};

class ToolWindow final : public win32::Window, private dbtool::MaintenanceView {
public:
    // The handlers receive this window as their view before any control exists, so nothing may
    // call the view until create() has built them.
    explicit ToolWindow(const DatabaseToolRequest& request)
        : files_(store::SystemMaintenanceFiles()),
          store_(request.store),
          maintenance_(*files_, store::JetCompactEngine(), store_,
                       {request.paths.databaseFile(), request.paths.backupFile(), std::string(request.database_password)}),
          host_(request),
          handlers_({maintenance_, *this, dialogs_, host_, request.settings}) {}

    // The order matters: routing and focus come after the controls exist, and the refresh comes
    // last because it sets their texts. When the window itself cannot be made, false is returned
    // before any of this.
    bool create(HWND owner) {
        if (!Window::create(win32::OwnedWindowSpec(kWindowClass, kCaption, {kDesignedWidth, kDesignedHeight}, owner)))
            return false;
        controls_ = win32::BuildControls(hwnd(), database_tool_layout::Controls(), win32::ProgramFont(dpi()), dpi());
        routeEvents();
        keepFocusLikeADialog(focus_, controls_[按钮1]);
        win32::CentreOver(hwnd(), owner);
        handlers_.refreshInfo();
        return true;
    }

private:
    // A command that has a handler ends here with 0; everything else goes on to the base class.
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_COMMAND && events_.command(LOWORD(wparam), HIWORD(wparam))) return 0;
        return Window::handleMessage(message, wparam, lparam);
    }

    // Both the positions and the font depend on the DPI, so they are renewed together.
    void onDpiChanged() override { controls_.rescale(dpi(), win32::ProgramFont(dpi())); }

    void routeEvents() {
        events_.onCommand(按钮1, BN_CLICKED, [this] { handlers_.compact(); });
        events_.onCommand(按钮2, BN_CLICKED, [this] { handlers_.backup(); });
        events_.onCommand(按钮5, BN_CLICKED, [this] { handlers_.restore(); });
        events_.onCommand(按钮4, BN_CLICKED, [this] { handlers_.deleteBackup(); });
        events_.onCommand(选择框1, BN_CLICKED, [this] { handlers_.setAutoBackup(); });
        events_.onCommand(按钮3, BN_CLICKED, [this] { ::DestroyWindow(hwnd()); });
    }

    // MaintenanceView
    void setLine(dbtool::InfoLine line, std::string_view text) override {
        win32::SetWindowTextGbk(controls_[NameOf(line)], text);
    }
    bool autoBackupChecked() override {
        return ::SendMessageW(controls_[选择框1], BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void setAutoBackupChecked(bool checked) override {
        ::SendMessageW(controls_[选择框1], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    // Members are constructed in this order, whatever the initializer list says. The maintenance
    // uses the files and the store connection, and the handlers use the maintenance, the boxes and
    // the host, so each must stand below what it uses.
    std::unique_ptr<store::MaintenanceFiles> files_;
    store::CardStoreConnection store_;
    store::DatabaseMaintenance maintenance_;
    MessageBoxes dialogs_;
    ProgramHost host_;
    dbtool::MaintenanceHandlers handlers_;
    win32::Controls controls_;
    win32::ControlEvents events_;
    win32::DialogFocus focus_;
};

}  // namespace

void DatabaseToolWindow::open(HWND owner, const DatabaseToolRequest& request) {
    ToolWindow window(request);
    // If creation fails, the modal loop is not entered and the caller gets no report.
    if (!window.create(owner)) return;
    win32::RunModal(window.hwnd(), owner);
}

}  // namespace ui
