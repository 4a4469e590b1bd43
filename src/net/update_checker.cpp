#include "net/update_checker.h"

#include "net/leading_number.h"

namespace net {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string UpdateChecker::manifestAddress(std::string_view server_host) {
    return std::string("http://").append(server_host).append(UpdateManifest::kPath);
}

bool UpdateChecker::isNewer(std::string_view offered, std::string_view current) {
    return LeadingNumber(offered) > LeadingNumber(current);
}

// The address goes to the shell's "open": anything but a web address could start a
// program or open a local file named by whoever controls the manifest.
bool UpdateChecker::isWebAddress(std::string_view address) {
    return StartsWithIgnoringCase(address, "http://") || StartsWithIgnoringCase(address, "https://");
}

UpdateOutcome UpdateChecker::check() {
    if (server_host_.empty()) return {};
    const std::string data = source_.downloadManifest(manifestAddress(server_host_));
    if (data.empty() || !manifest_.write(data)) return {UpdateOutcome::Kind::Unreachable, {}, {}, {}};

    std::string version = manifest_.readValue(UpdateManifest::kSection, UpdateManifest::kVersion);
    std::string download = manifest_.readValue(UpdateManifest::kSection, UpdateManifest::kDownload);
    const std::string notes_address = manifest_.readValue(UpdateManifest::kSection, UpdateManifest::kReleaseNotes);
    // Fetched before the comparison, whatever it decides.
    std::string notes = source_.fetchReleaseNotes(notes_address);

    if (!isNewer(version, current_version_) || !isWebAddress(download)) return {};
    return {UpdateOutcome::Kind::Offer, std::move(version), std::move(download), std::move(notes)};
}

}  // namespace net
