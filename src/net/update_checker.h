// UpdateChecker: the look for a newer version at every start. It downloads the manifest
// from the update server, keeps it as a local INI file, reads the newest version, its
// download address and its release-notes address from it, fetches the notes, and when
// the manifest's version is higher than the program's own it plays the update sound and
// asks. Accepting opens the download address; the caller then ends the program.
//
// Without an update server (an empty host) there is nothing to ask: the check does
// nothing at all, so that no start greets its user with a failure it cannot mend.
// A failed manifest download or write is told to the user and start-up goes on; an
// answer that is no manifest reads as version 0 and offers nothing. Only an http:// or
// https:// download address is ever opened: anything else counts as no offer.
//
// The decisions live here; the downloads, the local file and everything the user sees
// and hears go through the three small interfaces below.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace net {

class UpdateSource {
public:
    virtual ~UpdateSource() = default;
    // The manifest's bytes, whatever the status code; empty: no data came.
    virtual std::string downloadManifest(const std::string& url) = 0;
    // The page's text; empty when it cannot be fetched.
    virtual std::string fetchReleaseNotes(const std::string& url) = 0;
};

// The local copy of the manifest.
class ManifestFile {
public:
    virtual ~ManifestFile() = default;
    // Creates or replaces the file; false when it cannot be written.
    virtual bool write(const std::string& bytes) = 0;
    // A value of the file, empty when missing.
    virtual std::string readValue(std::string_view section, std::string_view key) = 0;
};

class UpdateUser {
public:
    virtual ~UpdateUser() = default;
    virtual void reportFailure(std::string_view text, std::string_view title) = 0;
    virtual void playUpdateSound() = 0;
    // True: Yes.
    virtual bool askYesNo(std::string_view text, std::string_view title) = 0;
    virtual void openAddress(const std::string& address) = 0;
};

struct UpdateTexts {
    static constexpr std::string_view kFailure = "连接服务器超时！";
    static constexpr std::string_view kFailureTitle = "自动更新检测失败";
    static constexpr std::string_view kQuestionTitle = "更新提示";
    static constexpr std::string_view kQuestionBefore = "发现新版本[";
    static constexpr std::string_view kQuestionAfter = "]，是否立即更新？\r\n\r\n新版内容如下：\r\n";
};

struct UpdateManifest {
    static constexpr std::string_view kPath = "/update/accounts/mbupdate.txt";
    static constexpr std::string_view kSection = "update";
    static constexpr std::string_view kVersion = "ver";
    static constexpr std::string_view kDownload = "url";
    static constexpr std::string_view kReleaseNotes = "text";
};

class UpdateChecker {
public:
    UpdateChecker(std::string server_host, std::string current_version, UpdateSource& source,
                  ManifestFile& manifest, UpdateUser& user)
        : server_host_(std::move(server_host)),
          current_version_(std::move(current_version)),
          source_(source),
          manifest_(manifest),
          user_(user) {}

    // True: start-up goes on. False: the user accepted a newer version and its download
    // address has been opened; the caller ends the program.
    [[nodiscard]] bool run();

    // "http://" + host (with an optional ":port") + the manifest's path.
    [[nodiscard]] static std::string manifestAddress(std::string_view server_host);
    [[nodiscard]] static bool isNewer(std::string_view offered, std::string_view current);
    [[nodiscard]] static bool isWebAddress(std::string_view address);

private:
    std::string server_host_;
    std::string current_version_;
    UpdateSource& source_;
    ManifestFile& manifest_;
    UpdateUser& user_;
};

}  // namespace net
