// Addresses, version texts and release notes as an update server could send them: the
// address splitting, the header text, the version comparison and the whole check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "net/http_request.h"
#include "net/update_checker.h"

namespace {

// The input is cut into fields at zero bytes: address, version, download, notes.
std::string_view NextField(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

class AnswerPlatform final : public net::UpdateSource, public net::ManifestFile {
public:
    std::string version, download, notes;

    std::string downloadManifest(const std::string&) override { return "data"; }
    std::string fetchReleaseNotes(const std::string&) override { return notes; }
    bool write(const std::string&) override { return true; }
    std::string readValue(std::string_view, std::string_view key) override {
        return key == "ver" ? version : key == "url" ? download : notes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view url = NextField(rest);

    const std::string path = net::HttpRequest::pathOf(url);
    BASE_CHECK(!path.empty() && path.front() == '/');
    (void)net::HttpRequest::hostOf(url);
    (void)net::HttpRequest::portOf(url);
    (void)net::HttpRequest::headerTextFor(url, "POST", rest, url);

    AnswerPlatform platform;
    platform.version = NextField(rest);
    platform.download = NextField(rest);
    platform.notes = rest;
    const net::UpdateOutcome outcome = net::UpdateChecker("host", "2.3", platform, platform).check();
    BASE_CHECK(outcome.kind != net::UpdateOutcome::Kind::Unreachable);
    BASE_CHECK(outcome.kind != net::UpdateOutcome::Kind::Offer || net::UpdateChecker::isWebAddress(outcome.download));
    return 0;
}
