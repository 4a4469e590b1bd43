/*
 * Joins the update checker to the network, the disk and the desktop. RunUpdateCheck picks the
 * server, lets the checker work through one ManifestOnDisk object that serves both as its download
 * source and as its manifest store, and hands the outcome to PresentUpdate, which acts through
 * BoxesSoundAndShell. The network library is held only during the check, and the returned bool
 * tells the caller whether start-up goes on.
 */
#include "app/update_check_win.h"

#include <windows.h>
#include <mmsystem.h>

#include <optional>

#include "app/embedded_resources.h"
#include "app/profile_settings.h"
#include "app/update_prompt.h"
#include "build_settings.h"
#include "net/http_request.h"
#include "net/manifest_download_win.h"
#include "net/update_checker.h"
#include "net/wininet_win.h"
#include "win32/environment.h"
#include "win32/files.h"
#include "win32/message_box.h"
#include "win32/message_pause.h"
#include "win32/shell_open.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace app {
namespace {

class ManifestOnDisk final : public net::UpdateSource, public net::ManifestFile {
public:
    explicit ManifestOnDisk(std::string manifest_file)
        : manifest_file_(std::move(manifest_file)), manifest_values_(manifest_file_) {}

    std::string downloadManifest(const std::string& url) override { return net::DownloadManifest(url); }

    // The window stays alive while the notes come in.
    std::string fetchReleaseNotes(const std::string& url) override {
        net::HttpRequestOptions options;
        // Runs between reads of the response and handles waiting window messages, since the
        // request is made on the calling thread.
        options.between_reads = [] { win32::DispatchPendingMessages(); };
        return net::HttpRequest::perform(url, options);
    }

    bool write(const std::string& bytes) override {
        // The bytes go to disk as they came, with no change of encoding or line ends.
        return win32::WriteWholeFile(
            manifest_file_, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }

    std::string readValue(std::string_view section, std::string_view key) override {
        return manifest_values_.readText(section, key, std::nullopt);
    }

private:
    // Must stay declared before manifest_values_: members are initialised in declaration order,
    // and manifest_values_ is built from this string, the parameter having been moved from.
    std::string manifest_file_;  // UTF-8
    ProfileSettings manifest_values_;
};

class BoxesSoundAndShell final : public UpdateUser {
public:
    void reportFailure(std::string_view text, std::string_view title) override {
        win32::ShowMessage(text, win32::MessageIcon::None, title);
    }

    // Played while the question shows; the embedded bytes live as long as the process.
    // winmm is loaded only for an offer, which few starts make, and stays for the sound.
    void playUpdateSound() override {
        // Static, so the library is loaded at the first offer and stays loaded: asynchronous
        // playing goes on inside it after this method has returned. The search flag limits the
        // lookup to the system folder.
        static const win32::ModuleHandle winmm(::LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        using PlaySoundFunction = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
        const auto play = winmm ? reinterpret_cast<PlaySoundFunction>(reinterpret_cast<void*>(
                                      ::GetProcAddress(winmm.get(), "PlaySoundW")))
                                : nullptr;
        const auto sound = EmbeddedBytes(EmbeddedResource::UpdateSound);
        // Without the library, the function or the sound bytes the offer is simply silent.
        // SND_ASYNC returns at once so that the question can follow, and SND_NODEFAULT keeps
        // Windows from playing its default sound instead.
        if (play && !sound.empty())
            play(reinterpret_cast<LPCWSTR>(sound.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    }

    bool askYesNo(std::string_view text, std::string_view title) override {
        // Any result other than Yes counts as a refusal.
        return win32::ShowMessage(text, win32::MessageIcon::Question, title) == win32::MessageResult::Yes;
    }

    // The address is treated as GBK bytes and widened before it goes to the shell.
    void openAddress(const std::string& address) override { win32::OpenWithShell(win32::WideFromGbk(address)); }
};

}  // namespace

std::string UpdateServerHost() {
    return win32::SettingFromEnvironment(kUpdateServerVariable, build_settings::kUpdateServerHost);
}

bool RunUpdateCheck(const std::string& manifest_file) {
    const std::string server_host = UpdateServerHost();
    // The manifest and the release notes share one load of WinINet; without an update
    // server nothing loads it.
    std::optional<net::WinInet> wininet;
    if (!server_host.empty()) wininet.emplace();
    ManifestOnDisk manifest(manifest_file);
    const net::UpdateOutcome outcome =
        net::UpdateChecker(server_host, build_settings::kVersionText, manifest, manifest).check();
    // Lets go of WinINet before any message box, which may stay open as long as the user likes.
    wininet.reset();
    BoxesSoundAndShell user;
    return PresentUpdate(outcome, user);
}

}  // namespace app
