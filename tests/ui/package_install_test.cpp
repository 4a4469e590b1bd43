// The installer and its uninstaller, run silently: the program lands in a per-user folder
// and starts from there, the uninstaller removes it and keeps the cards unless told to
// delete them.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "file_resources.h"
#include "ui_driver.h"

namespace {

using namespace uitest;

// This key and the two below are relative to HKEY_CURRENT_USER.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaro";
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Exit code of the installer and the uninstaller when Tessaro runs and the user gives up.
constexpr DWORD kRefusedWhileRunning = 2;

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// True for files and folders alike.
bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// The build puts the installer into package/ beside bin/, where the tests are.
std::wstring SetupProgram() {
    const std::wstring bin = ModuleFolder();
    // Cuts the last folder off and goes down beside it: with version 1.2, C:\\out\\bin gives
    // C:\\out\\package\\tessaro-1.2-setup.exe.
    return bin.substr(0, bin.find_last_of(L'\\')) + L"\\package\\tessaro-" + Wide(build_settings::kVersionText) +
           L"-setup.exe";
}

// Runs a command to its end, in `folder` when given: its exit code, or none when it did
// not start or end.
std::optional<DWORD> RunToEnd(std::wstring command, const std::optional<std::wstring>& folder = std::nullopt) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The command is taken by value because CreateProcessW may write into the buffer it gets.
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          folder ? folder->c_str() : nullptr, &startup, &info))
        return std::nullopt;
    ::CloseHandle(info.hThread);
    // Each poll asks with a zero timeout, so WaitUntil alone decides how long a command may take.
    const bool ended = WaitUntil([&] { return ::WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; });
    DWORD code = 0;
    // A command that overruns is killed, so that it cannot hold files or registry entries into the
    // next test. Callers do not see the 99: they get no value.
    if (ended)
        ::GetExitCodeProcess(info.hProcess, &code);
    else
        ::TerminateProcess(info.hProcess, 99);
    ::CloseHandle(info.hProcess);
    if (!ended) return std::nullopt;
    return code;
}

// The icon a shortcut shows: file and index.
std::pair<std::wstring, int> ShortcutIcon(const std::wstring& shortcut) {
    // This pair stands for failure. The path is filled in only when every step below succeeds, so
    // a shortcut that is missing or unreadable cannot compare equal to an expected program path.
    std::pair<std::wstring, int> icon{L"", -1};
    // A successful call, even on a thread that had COM already, has to be matched by the
    // CoUninitialize below; after a failed one there must be none, hence the early return.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return icon;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) {
        IPersistFile* file = nullptr;
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&file))) && SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetIconLocation(path, MAX_PATH, &icon.second)))
            icon.first = path;
        // Both interfaces are released before CoUninitialize, as they must not be used after it.
        if (file) file->Release();
        link->Release();
    }
    ::CoUninitialize();
    return icon;
}

std::optional<DWORD> UserRegistryNumber(const std::wstring& key, const std::wstring& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type filter makes a value that is not a DWORD count as absent, just like a missing one.
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// One value of the current user's registry, put back as it was when this ends.
class SavedRegistryValue {
public:
    // Reads in two steps, first type and size, then the bytes. If either fails, data_ stays empty
    // and the destructor deletes the value instead of writing it.
    SavedRegistryValue(std::wstring key, std::wstring name) : key_(std::move(key)), name_(std::move(name)) {
        DWORD size = 0;
        // RRF_NOEXPAND keeps variables as they are stored: %USERPROFILE%\\Desktop is written back
        // in that form and not as the path it stands for at the moment.
        if (::RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type_,
                           nullptr, &size) != ERROR_SUCCESS)
            return;
        std::vector<BYTE> data(size);
        if (::RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type_,
                           data.data(), &size) == ERROR_SUCCESS)
            data_ = std::move(data);
    }
    ~SavedRegistryValue() {
        if (data_)
            ::RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), type_, data_->data(),
                              static_cast<DWORD>(data_->size()));
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str());
    }
    // A copy would restore the value a second time, at the end of its own life.
    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

private:
    std::wstring key_;
    std::wstring name_;
    DWORD type_ = REG_NONE;
    // Empty means there was nothing to put back, which differs from a value that exists with zero
    // bytes.
    std::optional<std::vector<BYTE>> data_;
};

class Installer : public testing::Test {
protected:
    // Clears first, because a run that was broken off never reached TearDown. The Desktop value is
    // changed last, when the folder it names exists; its size in bytes includes the terminating
    // null.
    void SetUp() override {
        RemoveInstallation();
        // Under Wine the desktop is the Linux home folder: the shortcut goes to a folder
        // of the test instead.
        ::CreateDirectoryW(test_root_.c_str(), nullptr);
        ::CreateDirectoryW(desktop_.c_str(), nullptr);
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kUserShellFolders, L"Desktop", REG_EXPAND_SZ, desktop_.c_str(),
                          static_cast<DWORD>((desktop_.size() + 1) * sizeof(wchar_t)));
    }
    void TearDown() override { RemoveInstallation(); }

    // Works without the uninstaller, so it also clears up after a failed or half-finished
    // installation. Removing test_root_ takes the chosen folder and the test's desktop with it.
    // The Desktop registry values are left to the two members below.
    void RemoveInstallation() const {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
        RemoveTree(start_menu_folder_);
        RemoveTree(default_folder_);
        ::RemoveDirectoryW((local_app_data_ + L"\\Programs").c_str());  // only when empty
        RemoveTree(test_root_);
    }

    std::optional<std::wstring> UninstallEntry(const std::wstring& name) const {
        return UserRegistryText(kUninstallKey, name);
    }

    // Restored after everything else of the test.
    SavedRegistryValue user_desktop_{kUserShellFolders, L"Desktop"};
    // SetUp does not write this one. It is saved because the shell keeps the resolved desktop path
    // here and may bring it in line with the changed setting. Both members read their values
    // during construction, before SetUp runs.
    SavedRegistryValue resolved_desktop_{kShellFolders, L"Desktop"};

    // Members are initialised in the order of their declaration and the paths build on those above
    // them, so the order has to stay.
    const std::wstring local_app_data_ = ShellFolder(CSIDL_LOCAL_APPDATA);
    const std::wstring default_folder_ = local_app_data_ + L"\\Programs\\Tessaro";
    const std::wstring test_root_ = local_app_data_ + L"\\TessaroPackageTest";
    // The space in the name is deliberate test input: it has to survive the unquoted /D= and _?=
    // arguments and the quoted UninstallString.
    const std::wstring chosen_folder_ = test_root_ + L"\\My Tessaro";
    const std::wstring desktop_ = test_root_ + L"\\Desktop";
    const std::wstring desktop_shortcut_ = desktop_ + L"\\Tessaro.lnk";
    const std::wstring start_menu_folder_ = ShellFolder(CSIDL_PROGRAMS) + L"\\Tessaro";
    const std::wstring start_menu_shortcut_ = start_menu_folder_ + L"\\Tessaro.lnk";
};

TEST_F(Installer, PutsTheProgramIntoTheChosenFolderAndItsUninstallerKeepsTheCards) {
    // The installer shows the program's icon and its version.
    EXPECT_EQ(testsupport::FirstIconSizes(SetupProgram()), testsupport::FirstIconSizes(ModuleFolder() + L"\\tessaro.exe"));
    const testsupport::VersionResource setup_version(SetupProgram());
    const auto numbers = setup_version.numbers();
    ASSERT_TRUE(numbers);
    const std::string version = build_settings::kVersionText;
    // Packs major and minor the way the version resource does: "1.2" gives 1 << 16 | 2, that is
    // 65538. For a longer text stoul stops at the second dot.
    const DWORD major_minor = std::stoul(version) << 16 | std::stoul(version.substr(version.find('.') + 1));
    EXPECT_EQ(numbers->dwProductVersionMS, major_minor);
    EXPECT_EQ(numbers->dwProductVersionLS, 0u);
    ASSERT_FALSE(setup_version.translations().empty());
    EXPECT_EQ(setup_version.text(setup_version.translations().front(), L"ProductVersion"), Wide(version));

    // The folder comes last and without quotes, although it contains a space; the InstallLocation
    // check further down shows that it arrived whole.
    ASSERT_EQ(RunToEnd(Quoted(SetupProgram()) + L" /S /D=" + chosen_folder_), 0u) << SetupProgram();
    const RunDirectory installed = RunDirectory::Existing(chosen_folder_);
    const RunDirectory built = RunDirectory::Existing(ModuleFolder());
    // Compares the contents byte for byte, so an outdated installer beside a newer build fails
    // here.
    EXPECT_EQ(installed.readFile(L"tessaro.exe"), built.readFile(L"tessaro.exe"));
    EXPECT_EQ(installed.readFile(L"tessaro-cards.exe"), built.readFile(L"tessaro-cards.exe"));
    EXPECT_EQ(installed.readFile(L"help.mht"), built.readFile(L"help.mht"));
    EXPECT_TRUE(installed.exists(L"uninstall.exe"));
    EXPECT_TRUE(PathExists(start_menu_shortcut_));
    EXPECT_TRUE(PathExists(desktop_shortcut_));
    for (const std::wstring& shortcut : {start_menu_shortcut_, desktop_shortcut_})
        EXPECT_EQ(ShortcutIcon(shortcut), std::pair(installed.file(L"tessaro.exe"), 0));
    EXPECT_EQ(UninstallEntry(L"DisplayName"), L"Tessaro");
    EXPECT_EQ(UninstallEntry(L"DisplayVersion"), Wide(build_settings::kVersionText));
    EXPECT_EQ(UninstallEntry(L"InstallLocation"), chosen_folder_);
    EXPECT_EQ(UninstallEntry(L"UninstallString"), Quoted(installed.file(L"uninstall.exe")));
    EXPECT_EQ(UserRegistryNumber(kUninstallKey, L"NoModify"), 1u);
    EXPECT_EQ(UserRegistryNumber(kUninstallKey, L"NoRepair"), 1u);

    // Used twice: refused while the program runs, then carried out after it has ended.
    const std::wstring uninstall_in_place = Quoted(installed.file(L"uninstall.exe")) + L" /S _?=" + chosen_folder_;
    {
        // The block limits the life of the running program: it has to be gone before the card tool
        // and the second uninstall.
        Program program(installed);
        const HWND main = program.waitForMainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(installed.exists(L"orbelsoft1.mdb"));
        EXPECT_TRUE(installed.exists(L"skinh.she"));
        EXPECT_TRUE(installed.exists(L"SkinH_EL.dll"));

        // Neither replaces nor removes a program that runs.
        EXPECT_EQ(RunToEnd(Quoted(SetupProgram()) + L" /S /D=" + chosen_folder_), kRefusedWhileRunning);
        EXPECT_EQ(RunToEnd(uninstall_in_place), kRefusedWhileRunning);
        EXPECT_TRUE(installed.exists(L"tessaro.exe"));
        EXPECT_TRUE(UninstallEntry(L"DisplayName"));

        ::PostMessageW(main, WM_CLOSE, 0, 0);
        // Waiting for the exit matters, since the uninstaller refuses with code 2 as long as the
        // program runs.
        EXPECT_EQ(program.waitForExit(), 0u);
    }
    // The card tool, run as from a command prompt in the program's folder, works on the
    // database there.
    const std::wstring cards_tool = Quoted(installed.file(L"tessaro-cards.exe"));
    EXPECT_EQ(RunToEnd(cards_tool + L" add --type Games --create-type --account Main --serial 1234 --grid 11-12",
                       chosen_folder_),
              0u);
    // The relative name ends up in the chosen folder, because RunToEnd starts the tool there.
    EXPECT_EQ(RunToEnd(cards_tool + L" export cards.csv", chosen_folder_), 0u);
    // The leading line break makes sure that the text starts a row, and one that is not the first.
    EXPECT_NE(installed.readFile(L"cards.csv").find("\r\ncard,Games,Main,1234,"), std::string::npos)
        << installed.readFile(L"cards.csv");
    installed.writeSetting("hotkey", "onehotspeed", "2");
    installed.writeFile(L"orbelsoft1.mdb.bak", "a backup");
    installed.writeFile(L"notes.txt", "the user's own file");
    // Read after the last write to the database, so that the comparison below proves the
    // uninstaller left it untouched.
    const std::string cards = installed.readFile(L"orbelsoft1.mdb");

    // In place (the uninstaller otherwise copies itself away and returns at once).
    ASSERT_EQ(RunToEnd(uninstall_in_place), 0u);
    for (const wchar_t* removed : {L"tessaro.exe", L"tessaro-cards.exe", L"help.mht", L"skinh.she", L"SkinH_EL.dll"})
        EXPECT_FALSE(installed.exists(removed)) << removed;
    EXPECT_EQ(installed.readFile(L"orbelsoft1.mdb"), cards);
    // The files come from different hands: a backup, the settings, an export and one Tessaro knows
    // nothing of. As they stay, the folder stays too.
    for (const wchar_t* kept : {L"orbelsoft1.mdb.bak", L"config.ini", L"notes.txt", L"cards.csv"})
        EXPECT_TRUE(installed.exists(kept)) << kept;
    EXPECT_FALSE(PathExists(start_menu_shortcut_));
    EXPECT_FALSE(PathExists(desktop_shortcut_));
    EXPECT_FALSE(UninstallEntry(L"DisplayName"));
}

TEST_F(Installer, GoesUnderLocalAppDataByDefaultAndDeletesTheCardsWhenTold) {
    ASSERT_EQ(RunToEnd(Quoted(SetupProgram()) + L" /S"), 0u) << SetupProgram();
    const RunDirectory installed = RunDirectory::Existing(default_folder_);
    ASSERT_TRUE(installed.exists(L"tessaro.exe"));
    EXPECT_EQ(UninstallEntry(L"InstallLocation"), default_folder_);
    // The program is not started in this test, so its files are made by hand. Their content does
    // not matter, as they only have to be deleted.
    for (const wchar_t* written : {L"orbelsoft1.mdb", L"orbelsoft1.mdb.bak", L"orbelsoft1.mdb-journal", L"config.ini",
                                   L"skinh.she", L"SkinH_EL.dll"})
        installed.writeFile(written, "written by the program");

    // As started from the list of installed programs: a copy of the uninstaller does
    // the work and removes the emptied folder.
    ASSERT_EQ(RunToEnd(Quoted(installed.file(L"uninstall.exe")) + L" /S /DELETEDATA"), 0u);
    // The exit code above may arrive while the copy is still at work, so this has to wait. The
    // folder can only disappear once all the files written above are gone.
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(default_folder_) && !UninstallEntry(L"DisplayName"); }));
    EXPECT_FALSE(PathExists(start_menu_folder_));
}

}  // namespace
