// StartupSequence: what the main window does once it has been created, in its fixed
// order: one instance only, the embedded skin files written and the skin attached,
// caption and width, login check, update check, the card database created from its
// template when missing and opened, the card list, the query panel, the tray icon, the
// two hotkeys and the two typing settings. The decisions live here; every effect goes
// through StartupHost, which the main window implements (and tests fake).
//
// A step that ends the program calls StartupHost::exit; run() then returns false
// without running anything further (the real exit does not return at all).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_paths.h"
#include "app/app_settings.h"
#include "base/status.h"

namespace app {

enum class EmbeddedResource { SkinFile, SkinLibrary, DatabaseTemplate, UpdateSound };

enum class HotkeyAction { ToggleVisible, AutoType };

class StartupHost {
public:
    virtual ~StartupHost() = default;

    // False when another instance already runs.
    virtual bool claimSingleInstance() = 0;

    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;  // none: missing
    virtual void removeFile(const std::string& path) = 0;
    virtual void writeResource(EmbeddedResource resource, const std::string& path) = 0;
    // Loads the skin library and calls its attach function; false when either fails.
    virtual bool attachSkin(const std::string& library_path) = 0;

    virtual void setCaptionAndWidth(std::string_view caption, int width) = 0;

    // False: the user cancelled the login prompt.
    virtual bool verifyLoginPassword() = 0;
    // False: a newer version was accepted and its download opened.
    virtual bool runUpdateCheck() = 0;

    // Fails with the store's reason.
    virtual base::Status openCardStore(const std::string& path, std::string_view password) = 0;
    // Rollback journals the open found but kept aside unapplied, because the file had
    // been changed by another program since; paths as the store gives them.
    virtual std::vector<std::string> keptJournals() = 0;
    virtual void reloadCardList() = 0;
    virtual void disableQueryPanel(std::string_view caption) = 0;
    virtual void addTrayIcon(std::string_view tip) = 0;
    virtual bool registerHotkey(std::uint32_t modifiers, std::uint32_t key, HotkeyAction action) = 0;

    virtual AppSettings& settings() = 0;
    virtual void setTypingSpeedIndex(int index) = 0;
    virtual void setFullInputMode(bool on) = 0;

    virtual void showError(std::string_view text, std::string_view title) = 0;
    virtual void showInformation(std::string_view text, std::string_view title) = 0;
    virtual void exit(int exit_code) = 0;
};

struct StartupTexts {
    static constexpr std::string_view kVersion = "2.3";
    static constexpr std::string_view kCaption = "Tessaro 2.3";
    static constexpr std::string_view kDatabaseOpenFailed = "数据库加载失败！";
    // The second line of that box, by the kind of failure; the engine's reason follows.
    static constexpr std::string_view kDatabaseInUse = "数据库正被其他程序使用，请关闭该程序后再试。";
    static constexpr std::string_view kDatabaseWrongPassword = "数据库密码错误。";
    static constexpr std::string_view kDatabaseDamaged = "数据库文件已损坏，或不是密保卡数据库。";
    static constexpr std::string_view kDatabaseOtherFailure = "原因：";
    // Around the kept journal's file name.
    static constexpr std::string_view kJournalKeptAside = "数据库在上次写入中断后被其他程序修改过，未应用的回滚日志已另存为 ";
    static constexpr std::string_view kJournalKeptAsideEnd = "。";
    static constexpr std::string_view kInformationTitle = "信息：";
    static constexpr std::string_view kSkinFailed = "无法加载皮肤库 SkinH_EL.dll，程序无法继续运行。请重新安装本软件。";
    static constexpr std::string_view kQueryPanelIdle = "密保查询-请先选择密保卡";
    static constexpr std::string_view kTrayTip = "Tessaro托盘信息";
    static constexpr std::string_view kHotkeyConflictTitle = "热键冲突，被其他程序占用！";
    static constexpr std::string_view kToggleHotkeyFailed = "热键Ctrl+F12注册失败！";
    static constexpr std::string_view kTypeHotkeyFailed = "热键ALT+P注册失败，无法使用热键输入坐标功能！";
};

struct StartupConstants {
    static constexpr std::uint64_t kSkinFileSize = 26370;
    static constexpr int kMainWindowWidth = 485;
    static constexpr std::string_view kDefaultTypingSpeed = "3";
    static constexpr std::string_view kDefaultFullInput = "1";
};

// The whole text of the box shown when the card database does not open.
std::string DatabaseOpenFailedText(const base::Status& reason);

// The box shown when opening kept a rollback journal aside; it names the file only,
// which lies beside the database.
std::string JournalKeptAsideText(std::string_view kept_path);

class StartupSequence {
public:
    StartupSequence(StartupHost& host, const AppPaths& paths, std::string database_password)
        : host_(host), paths_(paths), database_password_(std::move(database_password)) {}

    // True when the program runs on; false when a step ended it.
    bool run();

private:
    bool end(int exit_code);
    void refreshSkinFile();
    void restoreTypingSettings();

    StartupHost& host_;
    const AppPaths& paths_;
    std::string database_password_;
};

}  // namespace app
