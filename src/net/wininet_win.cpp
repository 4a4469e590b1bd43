#include "net/wininet_win.h"

#include <vector>

#include "net/http_request.h"

namespace net {

InternetHandle ConnectTo(HINTERNET internet, std::string_view url) {
    constexpr int kHighestPort = 65535;
    const int port = HttpRequest::portOf(url);
    if (port < 1 || port > kHighestPort) return {};
    const std::string host = HttpRequest::hostOf(url);
    return InternetHandle(::InternetConnectA(internet, host.c_str(), static_cast<INTERNET_PORT>(port), "", "",
                                             INTERNET_SERVICE_HTTP, 0, 0));
}

std::string ReadWholeResponse(HINTERNET request, std::size_t chunk, const std::function<void()>& between_reads) {
    std::string body;
    std::vector<char> buffer(chunk);
    for (;;) {
        if (between_reads) between_reads();
        DWORD read = 0;
        if (!::InternetReadFile(request, buffer.data(), static_cast<DWORD>(buffer.size()), &read) || read == 0) break;
        body.append(buffer.data(), read);
        if (body.size() >= kLargestResponse) {
            body.resize(kLargestResponse);
            break;
        }
    }
    return body;
}

}  // namespace net
