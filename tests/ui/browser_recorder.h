// Wine opens web addresses with the programs named in its browser setting
// (HKCU\Software\Wine\WineBrowser "Browsers"). For one test that is a script writing its
// argument beside itself, so the test sees the real shell call; the setting is put back
// when the recorder goes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui_driver.h"

namespace uitest {

class BrowserRecorder {
public:
    explicit BrowserRecorder(const RunDirectory& folder);
    ~BrowserRecorder();
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    // False when not under Wine: the browser cannot be replaced.
    bool available() const { return available_; }
    // The address the browser was started with, once it has been.
    std::optional<std::string> waitForCall() const;
    // Whether the browser has been started at all.
    bool called() const;

private:
    const RunDirectory& folder_;
    bool available_ = false;
    HKEY key_ = nullptr;
    bool had_value_ = false;
    DWORD type_ = REG_SZ;
    std::vector<BYTE> saved_;
};

}  // namespace uitest
