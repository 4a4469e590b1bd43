// The program under test and what it finds around it: a fresh run directory with
// tessaro.exe copied in, its files and settings, the card tool run on its database, the
// started process with its windows and message boxes, and the current user's registry.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver_boxes_and_lists.h"
#include "driver_windows.h"

namespace uitest {

// The folder of the test program, where the build puts tessaro.exe too.
std::wstring ModuleFolder();
// Deletes a folder with everything in it; a missing folder is fine.
void RemoveTree(const std::wstring& folder);

// A fresh, empty folder for one test, with tessaro.exe copied into it.
class RunDirectory {
public:
    explicit RunDirectory(const std::wstring& test_name);
    // A folder that exists already, used as it is (where an installer put the program).
    static RunDirectory Existing(const std::wstring& folder);

    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }

    bool exists(const std::wstring& name) const;
    std::optional<std::uint64_t> size(const std::wstring& name) const;
    void writeFile(const std::wstring& name, const std::string& bytes) const;
    std::string readFile(const std::wstring& name) const;
    // Writes a config.ini value the way the program's settings reader expects it.
    void writeSetting(const std::string& section, const std::string& key, const std::string& value) const;
    // Runs tessaro-cards (built beside the tests) on this folder's card database, as a
    // user would before starting the program; its exit code.
    int runCardsTool(const std::vector<std::wstring>& arguments) const;

private:
    RunDirectory() = default;
    std::wstring path_;
};

class Program {
public:
    // Starts run_directory\tessaro.exe with the run directory as current directory. Its
    // update check asks `update_server` (host:port); by default a quiet local server that
    // announces the program's own version, so start-up goes straight on. Its
    // advertisement box loads `ad_page` (a full address); by default an empty page of
    // the same quiet server.
    explicit Program(const RunDirectory& run_directory, const std::optional<std::string>& update_server = std::nullopt,
                     const std::optional<std::string>& ad_page = std::nullopt);
    ~Program();  // ends the process if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD processId() const { return process_id_; }
    // The window with the keyboard focus on the program's user-interface thread.
    HWND focusedWindow() const;
    bool running() const;
    std::optional<DWORD> waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
    void kill();

    // The visible top-level windows of the process.
    std::vector<HWND> visibleWindows() const;
    // The main window once it is visible (nullptr on timeout).
    HWND waitForMainWindow(std::chrono::milliseconds timeout = kDefaultTimeout) const;
    // A visible top-level window of the class (nullptr on timeout).
    HWND waitForWindowOfClass(const std::wstring& class_name, std::chrono::milliseconds timeout = kDefaultTimeout) const;
    // The next message box of the process (none on timeout).
    std::optional<MessageBoxInfo> waitForMessageBox(std::chrono::milliseconds timeout = kDefaultTimeout) const;

private:
    void describeWhyNoMainWindow() const;

    HANDLE process_ = nullptr;
    DWORD process_id_ = 0;
};

// String values of the current user's registry, as another program's set-up would
// leave them. Removing a value that is not there is fine.
void SetUserRegistryText(const std::wstring& key, const std::wstring& name, const std::wstring& value);
std::optional<std::wstring> UserRegistryText(const std::wstring& key, const std::wstring& name);
void RemoveUserRegistryValue(const std::wstring& key, const std::wstring& name);

}  // namespace uitest
