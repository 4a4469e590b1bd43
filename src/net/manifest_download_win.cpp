/*
 * Fetches the manifest through the same WinINet steps as HttpRequest::perform, sharing its user
 * agent and path splitting but not its default headers or timeouts. Each failed step, the send
 * included, returns an empty text before anything is read.
 */
#include "net/manifest_download_win.h"

#include "net/http_request.h"
#include "net/wininet_win.h"

namespace net {
namespace {
constexpr std::size_t kReadChunk = 4096;
}

std::string DownloadManifest(std::string_view url) {
    const std::string user_agent(HttpRequest::kUserAgent);
    const WinInet wininet;  // declared first: every handle closes before it goes
    InternetHandle internet = wininet.open(user_agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr);
    if (!internet) return {};
    InternetHandle connection = ConnectTo(wininet, internet.get(), url);
    if (!connection) return {};
    const std::string path = HttpRequest::pathOf(url);
    // WinINet finds the end of this list by its null pointer.
    const char* accept_types[] = {"*/*", nullptr};
    InternetHandle request = wininet.openRequest(connection.get(), "GET", path.c_str(), "HTTP/1.0", accept_types,
                                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE);
    if (!request || !wininet.sendRequest(request.get(), nullptr, 0, nullptr, 0)) return {};
    // Passed on whole, without the cut at the first zero byte that perform makes.
    return ReadWholeResponse(wininet, request.get(), kReadChunk);
}

}  // namespace net
