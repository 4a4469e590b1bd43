// HttpRequest: the program's own HTTP client on WinINet. One perform() call opens its own
// internet, connection and request handles, sends one GET or POST with a fixed set of
// default headers, reads the whole body and closes everything before it returns. It runs
// on the calling thread; a caller on a window's thread keeps its windows alive by
// dispatching their messages between reads (HttpRequestOptions::between_reads), so other
// handlers may run inside a call.
//
// Failures are not reported: a request that cannot be made gives an empty text, and the
// status code is not looked at (an error page's body comes back like any other). Only
// plain http:// addresses are understood; texts are code page 936 bytes.
//
// The address splitting and the request's verb and header text are portable and pure;
// perform() itself exists only in the Windows build.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct HttpRequestOptions {
    std::string method = "GET";       // "POST" in any letter case posts; anything else is a GET
    std::optional<std::string> proxy;  // "host:port" of an HTTP proxy; none: a direct connection
    std::string headers;               // extra header lines, each ending in "\r\n"
    std::string body;                  // sent only with a POST
    std::string* responseHeaders = nullptr;  // when given, receives the raw response header lines
    std::function<void()> between_reads;     // when given, called before each read of the body
};

class HttpRequest {
public:
    static constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
    static constexpr std::string_view kHttpVersion = "HTTP/1.1";
    static constexpr unsigned kTimeoutMilliseconds = 18000;  // connect, receive and send each
    static constexpr std::size_t kReadChunk = 512;
    static constexpr std::size_t kResponseHeaderBuffer = 1024;
    static constexpr int kDefaultPort = 80;

    // The response body up to its first zero byte; empty when nothing could be fetched.
    [[nodiscard]] static std::string perform(std::string_view url, const HttpRequestOptions& options = {});

    // [http://]host[:port][/path]: the host in lower case; the port's leading number
    // (80 when none is given, 0 when it is not a number); the path with any query,
    // "/" when there is none.
    [[nodiscard]] static std::string hostOf(std::string_view url);
    [[nodiscard]] static int portOf(std::string_view url);
    [[nodiscard]] static std::string pathOf(std::string_view url);

    // The verb sent: `method` as given when it is POST in any letter case, else "GET".
    [[nodiscard]] static std::string verbFor(std::string_view method);
    // The header text sent: `headers`, then each default line whose name `headers` lacks
    // (searched ignoring letter case), then for a POST with a body its type and length.
    [[nodiscard]] static std::string headerTextFor(std::string_view url, std::string_view verb,
                                                   std::string_view headers, std::string_view body);
};

}  // namespace net
