/*
 * Runs one request through WinINet: open, connect, open the request, set its timeouts, send, read
 * the body and, if asked, query the response headers. Each step needs the handle of the one
 * before, and a missing handle ends the call with an empty text. The handles are locals, so they
 * are destroyed in reverse order on every return: request, connection, internet, and last the
 * WinInet object they were opened through.
 */
#include <windows.h>
#include <wininet.h>

#include "net/http_request.h"
#include "net/wininet_win.h"

namespace net {
namespace {

InternetHandle OpenInternet(const WinInet& wininet, const std::optional<std::string>& proxy) {
    const std::string user_agent(HttpRequest::kUserAgent);
    if (!proxy) return wininet.open(user_agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "");
    // The "http=" prefix names the protocol the proxy serves: "proxy:8080" becomes
    // "http=proxy:8080".
    const std::string proxy_text = "http=" + *proxy;
    return wininet.open(user_agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxy_text.c_str(), "");
}

void SetTimeouts(const WinInet& wininet, HINTERNET request) {
    // The option is passed by address, so the constant needs a variable of the exact type.
    DWORD timeout = HttpRequest::kTimeoutMilliseconds;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT})
        wininet.setOption(request, option, &timeout, sizeof timeout);
}

// Up to the first zero byte, as the buffer's text.
std::string UpToZero(std::string text) {
    // "ab\0cd" becomes "ab"; a text without a zero byte keeps its length, because c_str() ends in
    // one.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

}  // namespace

std::string HttpRequest::perform(std::string_view url, const HttpRequestOptions& options) {
    const WinInet wininet;  // declared first: every handle closes before it goes
    InternetHandle internet = OpenInternet(wininet, options.proxy);
    if (!internet) return {};

    InternetHandle connection = ConnectTo(wininet, internet.get(), url);
    if (!connection) return {};

    const std::string verb = verbFor(options.method);
    const std::string path = pathOf(url);
    // The call takes zero-terminated text, which a string_view does not promise, hence the copy.
    const std::string version(kHttpVersion);
    InternetHandle request =
        wininet.openRequest(connection.get(), verb.c_str(), path.c_str(), version.c_str(), nullptr, INTERNET_FLAG_RELOAD);
    if (!request) return {};
    // Set before sending, so that the limits already hold for the transfer.
    SetTimeouts(wininet, request.get());

    const std::string headers = headerTextFor(url, verb, options.headers, options.body);
    // The same condition as in headerTextFor: a body goes out exactly when the headers state its
    // type and length.
    const bool with_body = verb != "GET" && !options.body.empty();
    // A failed send shows up as an empty response.
    wininet.sendRequest(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                        with_body ? const_cast<char*>(options.body.data()) : nullptr,
                        with_body ? static_cast<DWORD>(options.body.size()) : 0);

    std::string body = ReadWholeResponse(wininet, request.get(), kReadChunk, options.between_reads);

    // Queried while the request handle is still open. An early return above leaves the caller's
    // string as it was.
    if (options.responseHeaders) {
        std::string raw(kResponseHeaderBuffer, '\0');
        // Tells the query how much room the buffer has; the unused zeros behind the headers are
        // cut off by UpToZero.
        DWORD size = static_cast<DWORD>(raw.size());
        // Headers beyond the buffer make the query fail: then there are none to give.
        options.responseHeaders->assign(
            wininet.queryInfo(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &size) ? UpToZero(raw)
                                                                                            : std::string());
    }
    return UpToZero(std::move(body));
}

}  // namespace net
