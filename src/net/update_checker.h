// UpdateChecker: the look for a newer version at every start. It downloads the manifest
// from the update server, keeps it as a local INI file, reads the newest version, its
// download address and its release-notes address from it, fetches the notes, and when
// the manifest's version is higher than the program's own it plays the update sound and
// it offers the newer version. What the user sees and hears of the outcome is up to the
// caller.
//
// Without an update server (an empty host) there is nothing to ask: the check does
// nothing at all, so that no start greets its user with a failure it cannot mend.
// A failed manifest download or write is an Unreachable outcome; an answer that is no
// manifest reads as version 0 and offers nothing. Only an http:// or https:// download
// address is ever offered: anything else counts as no offer.
//
// The decisions live here; the downloads and the local file go through the two small
// interfaces below.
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

// What the check found.
struct UpdateOutcome {
    enum class Kind {
        NothingNew,   // no server, or no newer version at a web address
        Unreachable,  // no manifest came, or it could not be kept
        Offer,        // a newer version; `version`, `download` and `notes` say which
    };
    Kind kind = Kind::NothingNew;
    std::string version;   // as the manifest writes it
    std::string download;  // an http:// or https:// address
    std::string notes;     // the release notes' text; empty when they could not be fetched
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
                  ManifestFile& manifest)
        : server_host_(std::move(server_host)),
          current_version_(std::move(current_version)),
          source_(source),
          manifest_(manifest) {}

    [[nodiscard]] UpdateOutcome check();

    // "http://" + host (with an optional ":port") + the manifest's path.
    [[nodiscard]] static std::string manifestAddress(std::string_view server_host);
    [[nodiscard]] static bool isNewer(std::string_view offered, std::string_view current);
    [[nodiscard]] static bool isWebAddress(std::string_view address);

private:
    std::string server_host_;
    std::string current_version_;
    UpdateSource& source_;
    ManifestFile& manifest_;
};

}  // namespace net
