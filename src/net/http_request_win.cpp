#include <windows.h>
#include <wininet.h>

#include "net/http_request.h"
#include "net/wininet_win.h"

namespace net {
namespace {

InternetHandle OpenInternet(const std::optional<std::string>& proxy) {
    const std::string user_agent(HttpRequest::kUserAgent);
    if (!proxy) return InternetHandle(::InternetOpenA(user_agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
    const std::string proxy_text = "http=" + *proxy;
    return InternetHandle(::InternetOpenA(user_agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxy_text.c_str(), "", 0));
}

void SetTimeouts(HINTERNET request) {
    DWORD timeout = HttpRequest::kTimeoutMilliseconds;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT})
        ::InternetSetOptionA(request, option, &timeout, sizeof timeout);
}

// Up to the first zero byte, as the buffer's text.
std::string UpToZero(std::string text) {
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

}  // namespace

std::string HttpRequest::perform(std::string_view url, const HttpRequestOptions& options) {
    InternetHandle internet = OpenInternet(options.proxy);
    if (!internet) return {};

    InternetHandle connection = ConnectTo(internet.get(), url);
    if (!connection) return {};

    const std::string verb = verbFor(options.method);
    const std::string path = pathOf(url);
    const std::string version(kHttpVersion);
    InternetHandle request(::HttpOpenRequestA(connection.get(), verb.c_str(), path.c_str(), version.c_str(), nullptr,
                                              nullptr, INTERNET_FLAG_RELOAD, 0));
    if (!request) return {};
    SetTimeouts(request.get());

    const std::string headers = headerTextFor(url, verb, options.headers, options.body);
    const bool with_body = verb != "GET" && !options.body.empty();
    // A failed send shows up as an empty response.
    ::HttpSendRequestA(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                       with_body ? const_cast<char*>(options.body.data()) : nullptr,
                       with_body ? static_cast<DWORD>(options.body.size()) : 0);

    std::string body = ReadWholeResponse(request.get(), kReadChunk, options.between_reads);

    if (options.responseHeaders) {
        std::string raw(kResponseHeaderBuffer, '\0');
        DWORD size = static_cast<DWORD>(raw.size());
        // Headers beyond the buffer make the query fail: then there are none to give.
        options.responseHeaders->assign(
            ::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &size, nullptr) ? UpToZero(raw)
                                                                                                    : std::string());
    }
    return UpToZero(std::move(body));
}

}  // namespace net
