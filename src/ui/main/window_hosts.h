// The small adapters through which the main window's panels, clock and typer reach the
// desktop: message boxes and the clipboard, the status bar's clock part and the system
// clock, and the two typing controls with the query panel's answer. Each is owned beside
// the controls it reads and lives as long as the main window.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "lookup/auto_typer.h"
#include "ui/main/control_surface.h"
#include "ui/main/query_panel.h"
#include "ui/main/status_clock.h"
#include "win32/control_builder.h"
#include "win32/window.h"

namespace ui {

// Modal message boxes; the clipboard is taken in the name of `owner`.
class MessageBoxDialogs final : public UserDialogs {
public:
    explicit MessageBoxDialogs(const win32::Window& owner) : owner_(owner) {}

    void showError(std::string_view text) override;
    void showInformation(std::string_view text) override;
    void showPlain(std::string_view text) override;
    bool askYesNo(std::string_view text) override;
    void copyToClipboard(std::string_view text) override;

private:
    const win32::Window& owner_;
};

// The clock's text goes to the status bar's last part.
class StatusBarClock final : public ClockHost {
public:
    explicit StatusBarClock(const win32::Controls& controls) : controls_(controls) {}

    base::LocalDateTime localNow() override;
    void trimWorkingSet() override;
    void showClockText(std::string_view text) override;

private:
    const win32::Controls& controls_;
};

// The tick box "启用全输模式" and the speed list, read by the typer and set at start; the
// answer the typer types comes from the query panel. Pauses keep `route`'s keys working.
class TypingControls final : public lookup::TypingHost {
public:
    TypingControls(const win32::Controls& controls, ControlSurface& surface, const QueryPanel& query_panel,
                   win32::Window& route)
        : controls_(controls), surface_(surface), query_panel_(query_panel), route_(route) {}

    std::string resultText() override { return query_panel_.answerText(); }
    bool fullInputMode() override;
    int speedIndex() override;
    void pause(std::chrono::milliseconds duration) override;

    void setFullInputMode(bool on);
    // Above the last entry selects the last; below the first selects none.
    void setSpeedIndex(int index);

private:
    const win32::Controls& controls_;
    ControlSurface& surface_;
    const QueryPanel& query_panel_;
    win32::Window& route_;
};

}  // namespace ui
