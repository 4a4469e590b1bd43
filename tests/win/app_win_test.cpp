// The Win32 side of the application core, against the real (Wine) system.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_paths.h"
#include "app/hotkey_registry_win.h"
#include "app/profile_settings.h"
#include "app/startup_times.h"
#include "app/update_check_win.h"
#include "build_settings.h"
#include "win32/files.h"
#include "win32/wide_text.h"
#include "win32/window.h"

namespace {

using win32::Utf8FromWide;
using win32::WideFromUtf8;

// Paths are UTF-8; the sources' plain literals are code page 936.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string FreshFolder(const std::string& name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::string folder = Utf8FromWide(temp) + name;
    ::CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    return folder;
}

// A window that records what reaches its own procedure.
class RecordingWindow : public win32::Window {
public:
    std::vector<UINT> seen;
    std::vector<WPARAM> hotkey_ids;

protected:
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_HOTKEY) hotkey_ids.push_back(wparam);
        if (message >= WM_USER) {
            seen.push_back(message);
            return 42;
        }
        return Window::handleMessage(message, wparam, lparam);
    }
};

TEST(WindowHotkeys, OwnIdsRunCallbacksAndEverythingElseReachesTheWindow) {
    RecordingWindow window;
    ASSERT_TRUE(window.create({L"HotkeyTestWindow", "hotkeys"}));
    app::HotkeyRegistry registry;
    app::WindowHotkeySystem system(window.hwnd(), registry);
    int calls = 0;
    // An unusual combination nobody else holds.
    ASSERT_TRUE(registry.registerHotkey(system, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9, [&] { ++calls; }));

    EXPECT_EQ(::SendMessageW(window.hwnd(), WM_HOTKEY, 1, 0), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(window.hotkey_ids.empty());  // not passed on

    ::SendMessageW(window.hwnd(), WM_HOTKEY, 7, 0);  // not ours
    EXPECT_EQ(window.hotkey_ids, std::vector<WPARAM>{7});
    EXPECT_EQ(::SendMessageW(window.hwnd(), WM_USER + 1, 0, 0), 42);  // results come back unchanged
    EXPECT_EQ(window.seen, std::vector<UINT>{WM_USER + 1});
    EXPECT_EQ(calls, 1);
    ::UnregisterHotKey(window.hwnd(), 1);
}

// Run under the English Wine locale too (ANSI code page 1252): the file holds code page
// 936 bytes whatever the system's code page.
TEST(ProfileSettings, ReadsDefaultsWritesOnDemandAndKeepsChineseText) {
    if (const char* acp = std::getenv("TESSARO_EXPECT_ACP")) {
        EXPECT_EQ(::GetACP(), std::stoul(acp));
    }
    const std::string folder = FreshFolder(U8(u8"settings-测试"));
    const std::string file = folder + "\\config.ini";
    ::DeleteFileW(WideFromUtf8(file).c_str());
    app::ProfileSettings settings(file);
    const auto file_bytes = [&] {
        auto bytes = app::SystemSettingsFiles()->readAll(file);
        return bytes.ok() ? bytes.value().value_or("(none)") : bytes.status().message();
    };

    EXPECT_EQ(settings.readText("hotkey", "onehotspeed", "3"), "3");
    EXPECT_EQ(settings.readText("hotkey", "onehot", std::nullopt), "");
    EXPECT_FALSE(win32::FileSize(file));  // reading creates nothing

    EXPECT_TRUE(settings.writeText("mdb", "baktime", "2010年12月30日9时5分"));
    EXPECT_TRUE(settings.writeText("hotkey", "onehot", "0"));
    EXPECT_EQ(file_bytes(), "[mdb]\r\nbaktime=2010年12月30日9时5分\r\n[hotkey]\r\nonehot=0\r\n");
    EXPECT_FALSE(win32::FileSize(file + ".new"));  // the new copy took the file's place
    EXPECT_EQ(settings.readText("mdb", "baktime", std::nullopt), "2010年12月30日9时5分");
    EXPECT_EQ(settings.readText("hotkey", "onehot", "1"), "0");
    EXPECT_TRUE(settings.writeText("hotkey", "onehot", "1"));
    EXPECT_EQ(settings.readText("hotkey", "onehot", "0"), "1");

    // A value longer than the reader's buffer is cut, not fatal.
    EXPECT_TRUE(settings.writeText("mdb", "long", std::string(20000, 'x')));
    EXPECT_EQ(settings.readText("mdb", "long", std::nullopt).size(), 10239u);

    // What the system's profile writer left under code page 936 reads back the same.
    const std::string older = "[hotkey]\r\nonehot=0\r\n[mdb]\r\nbaktime=2011年1月2日3时\r\n";
    ASSERT_TRUE(win32::WriteWholeFile(file, {reinterpret_cast<const std::uint8_t*>(older.data()), older.size()}));
    EXPECT_EQ(settings.readText("mdb", "baktime", std::nullopt), "2011年1月2日3时");
}

TEST(Files, WorkOnFoldersOutsideTheAnsiCodePage) {
    const std::string folder = FreshFolder(U8(u8"Jürgen-테스트"));
    const std::string file = folder + "\\orbelsoft1.mdb";
    const std::vector<std::uint8_t> bytes(5000, 0xAB);
    ASSERT_TRUE(win32::WriteWholeFile(file, bytes));
    EXPECT_EQ(win32::FileSize(file), 5000u);
    ASSERT_TRUE(win32::WriteWholeFile(file, std::vector<std::uint8_t>(3, 1)));  // emptied first
    EXPECT_EQ(win32::FileSize(file), 3u);
    EXPECT_TRUE(win32::RemoveFile(file));
    EXPECT_FALSE(win32::FileSize(file));
    EXPECT_FALSE(win32::FileSize(folder));  // a folder is not a file
}

TEST(AppPaths, ComeFromTheProgramFileNotTheCurrentDirectory) {
    const app::AppPaths paths = app::AppPaths::FromSystem();
    wchar_t module[MAX_PATH];
    std::wstring program(module, ::GetModuleFileNameW(nullptr, module, MAX_PATH));
    EXPECT_EQ(WideFromUtf8(paths.runDirectory()), program.substr(0, program.find_last_of(L'\\')));
    EXPECT_EQ(paths.tempFolder().back(), '\\');
    EXPECT_EQ(paths.databaseFile(), paths.runDirectory() + "\\orbelsoft1.mdb");
    EXPECT_EQ(paths.updateManifestFile(), paths.tempFolder() + "mbupdate.ini");
}

TEST(WideText, ConvertsCodePage936WhateverTheSystemCodePage) {
    EXPECT_EQ(win32::WideFromGbk("数据库加载失败！"), L"\u6570\u636e\u5e93\u52a0\u8f7d\u5931\u8d25\uff01");
    EXPECT_EQ(win32::GbkFromWide(L"\u6570\u636e"), "数据");
    EXPECT_EQ(win32::GbkFromWide(L"a\uD55Cb"), "a?b");  // Hangul has no place in code page 936
    EXPECT_EQ(win32::Utf8FromWide(win32::WideFromUtf8(U8(u8"Jürgen"))), U8(u8"Jürgen"));
}

TEST(UpdateServerHost, TheEnvironmentReplacesTheBuiltInServer) {
    ::SetEnvironmentVariableW(app::kUpdateServerVariable, L"127.0.0.1:1234");
    EXPECT_EQ(app::UpdateServerHost(), "127.0.0.1:1234");
    ::SetEnvironmentVariableW(app::kUpdateServerVariable, nullptr);
    EXPECT_EQ(app::UpdateServerHost(), build_settings::kUpdateServerHost);
}

}  // namespace

namespace {

std::string WholeFile(const std::string& path) {
    std::ifstream in(WideFromUtf8(path).c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

// The record is the benchmark's: lines "<step> <ms> <MiB>" in the order of the marks,
// times counted from the process's creation; nothing at all without the variable.
TEST(StartupTimes, RecordsEachMarkOnlyWhenTheVariableNamesAFile) {
    const std::string file = FreshFolder("startup_times") + "\\times.txt";
    ::DeleteFileW(WideFromUtf8(file).c_str());

    ::SetEnvironmentVariableW(app::kStartupTimesVariable, nullptr);
    app::StartupTimes::begin();
    app::StartupTimes::mark("unrecorded");
    EXPECT_FALSE(win32::FileSize(file));

    ::SetEnvironmentVariableW(app::kStartupTimesVariable, WideFromUtf8(file).c_str());
    app::StartupTimes::begin();
    app::StartupTimes::mark("entry");
    app::StartupTimes::mark("first-paint");
    ::SetEnvironmentVariableW(app::kStartupTimesVariable, nullptr);

    std::istringstream lines(WholeFile(file));
    std::vector<std::string> steps;
    double previous_ms = 0;
    std::string step;
    double ms = 0, mib = 0;
    while (lines >> step >> ms >> mib) {
        steps.push_back(step);
        EXPECT_GE(ms, previous_ms) << step;
        EXPECT_GT(mib, 0) << step;
        previous_ms = ms;
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"entry", "first-paint"}));
    EXPECT_GT(previous_ms, 0);  // the process was created before this test ran
}
