#include "net/manifest_download_win.h"

#include "net/http_request.h"
#include "net/wininet_win.h"

namespace net {
namespace {
constexpr std::size_t kReadChunk = 4096;
}

std::string DownloadManifest(std::string_view url) {
    const std::string user_agent(HttpRequest::kUserAgent);
    InternetHandle internet(::InternetOpenA(user_agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!internet) return {};
    InternetHandle connection = ConnectTo(internet.get(), url);
    if (!connection) return {};
    const std::string path = HttpRequest::pathOf(url);
    const char* accept_types[] = {"*/*", nullptr};
    InternetHandle request(::HttpOpenRequestA(connection.get(), "GET", path.c_str(), "HTTP/1.0", nullptr, accept_types,
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE, 0));
    if (!request || !::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0)) return {};
    return ReadWholeResponse(request.get(), kReadChunk);
}

}  // namespace net
