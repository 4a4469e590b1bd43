// The HTTP request routine and the manifest download against a local test server, through
// the real (Wine) WinINet: what goes on the wire, and what comes back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_test_server.h"
#include "net/http_request.h"
#include "net/manifest_download_win.h"
#include "net/wininet_win.h"

namespace {

using net::HttpRequest;
using net::HttpRequestOptions;
using testhttp::CannedResponse;
using testhttp::HttpTestServer;

constexpr const char* kDefaultAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
constexpr const char* kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct Request {
    std::string line;
    std::vector<std::string> headers;
    std::string body;
};

Request Parse(const std::string& raw) {
    Request request;
    const std::size_t head_end = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, head_end + 2);
    request.body = raw.substr(head_end + 4);
    std::size_t start = 0;
    for (std::size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = head.substr(start, end - start);
        if (request.line.empty())
            request.line = line;
        else
            request.headers.push_back(line);
    }
    return request;
}

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& wanted) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == wanted) return i;
    return lines.size();
}

// `expected` appear one after the other, in this order, among the header lines.
void ExpectConsecutive(const Request& request, const std::vector<std::string>& expected) {
    const std::size_t first = IndexOf(request.headers, expected.front());
    ASSERT_LT(first, request.headers.size()) << expected.front();
    ASSERT_LE(first + expected.size(), request.headers.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(request.headers[first + i], expected[i]);
}

bool HasHeaderStarting(const Request& request, const std::string& prefix) {
    for (const std::string& line : request.headers)
        if (_strnicmp(line.c_str(), prefix.c_str(), prefix.size()) == 0) return true;
    return false;
}

class HttpRequestWin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }

    Request onlyRequest() {
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? Request{} : Parse(requests.front());
    }

    HttpTestServer server;
};

TEST_F(HttpRequestWin, AGetCarriesTheDefaultHeadersInOrderAndReturnsTheWholeBody) {
    const std::string long_body(5000, 'x');  // many reads of 512 bytes
    server.serve("/dir/page.htm?a=1&b=2", long_body + "end");
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/dir/page.htm?a=1&b=2";
    EXPECT_EQ(HttpRequest::perform(url), long_body + "end");
    const Request request = onlyRequest();
    EXPECT_EQ(request.line, "GET /dir/page.htm?a=1&b=2 HTTP/1.1");
    ExpectConsecutive(request, {kDefaultAccept, "Referer: " + url, "Accept-Language: zh-cn"});
    EXPECT_LT(IndexOf(request.headers, kUserAgent), request.headers.size());
    EXPECT_EQ(request.body, "");
}

TEST_F(HttpRequestWin, AnAcceptLineGivenInLowerCaseReplacesTheDefaultOne) {
    server.serve("/", "ok");
    HttpRequestOptions options;
    options.headers = "accept: text/plain\r\n";
    EXPECT_EQ(HttpRequest::perform(server.address(""), options), "ok");
    const Request request = onlyRequest();
    EXPECT_EQ(request.line, "GET / HTTP/1.1");
    ExpectConsecutive(request, {"accept: text/plain", "Referer: " + server.address(""), "Accept-Language: zh-cn"});
    EXPECT_EQ(IndexOf(request.headers, kDefaultAccept), request.headers.size());
}

TEST_F(HttpRequestWin, APostInLowerCaseSendsItsBodyWithTypeAndLength) {
    server.serve("/form", "posted");
    const std::string url = server.address("/form");
    HttpRequestOptions options;
    options.method = "post";
    options.body = "name=a&v=\xD6\xD0";
    EXPECT_EQ(HttpRequest::perform(url, options), "posted");
    const Request request = onlyRequest();
    EXPECT_EQ(request.line, "post /form HTTP/1.1");
    ExpectConsecutive(request, {kDefaultAccept, "Referer: " + url, "Accept-Language: zh-cn",
                                "Content-Type: application/x-www-form-urlencoded", "Content-Length: 11"});
    EXPECT_EQ(request.body, "name=a&v=\xD6\xD0");
}

TEST_F(HttpRequestWin, APostWithAnEmptyBodyGetsNoContentType) {
    server.serve("/form", "posted");
    HttpRequestOptions options;
    options.method = "POST";
    EXPECT_EQ(HttpRequest::perform(server.address("/form"), options), "posted");
    const Request request = onlyRequest();
    EXPECT_EQ(request.line, "POST /form HTTP/1.1");
    EXPECT_FALSE(HasHeaderStarting(request, "Content-Type:"));
    EXPECT_EQ(request.body, "");
}

TEST_F(HttpRequestWin, AnyOtherMethodIsAGetWithoutBody) {
    server.serve("/x", "got");
    HttpRequestOptions options;
    options.method = "PUT";
    options.body = "dropped";
    EXPECT_EQ(HttpRequest::perform(server.address("/x"), options), "got");
    const Request request = onlyRequest();
    EXPECT_EQ(request.line, "GET /x HTTP/1.1");
    EXPECT_FALSE(HasHeaderStarting(request, "Content-Type:"));
    EXPECT_EQ(request.body, "");
}

TEST_F(HttpRequestWin, ErrorPagesComeBackAndABodyEndsAtItsFirstZeroByte) {
    server.serve("/missing", CannedResponse("<h1>gone</h1>", "HTTP/1.1 404 Not Found"));
    server.serve("/zero", std::string("before\0after", 12));
    EXPECT_EQ(HttpRequest::perform(server.address("/missing")), "<h1>gone</h1>");
    EXPECT_EQ(HttpRequest::perform(server.address("/zero")), "before");
}

TEST_F(HttpRequestWin, AnOversizedAnswerIsCutInsteadOfFillingTheMemory) {
    server.serve("/huge", std::string(net::kLargestResponse + 4096, 'x'));
    EXPECT_EQ(HttpRequest::perform(server.address("/huge")).size(), net::kLargestResponse);
}

TEST_F(HttpRequestWin, TheRawResponseHeadersAreGivenWhenAskedFor) {
    server.serve("/h", CannedResponse("b", "HTTP/1.1 200 OK", "X-Test: yes\r\n"));
    std::string headers = "stale";
    HttpRequestOptions options;
    options.responseHeaders = &headers;
    EXPECT_EQ(HttpRequest::perform(server.address("/h"), options), "b");
    EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
    EXPECT_NE(headers.find("\r\nX-Test: yes\r\n"), std::string::npos) << headers;
    EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
}

TEST_F(HttpRequestWin, AProxyGetsTheWholeAddress) {
    // Wine writes the default port into the address, Windows leaves it out.
    for (const char* target : {"http://far.example/p", "http://far.example:80/p"}) server.serve(target, "via proxy");
    HttpRequestOptions options;
    options.proxy = server.hostAndPort();
    EXPECT_EQ(HttpRequest::perform("http://far.example/p", options), "via proxy");
    const std::string line = onlyRequest().line;
    EXPECT_TRUE(line == "GET http://far.example/p HTTP/1.1" || line == "GET http://far.example:80/p HTTP/1.1") << line;
}

TEST_F(HttpRequestWin, RequestsThatCannotBeMadeGiveAnEmptyText) {
    const std::string down = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/";
    const std::string secure = "https://" + server.hostAndPort() + "/x";
    for (const std::string& url : {down, secure, std::string("http://127.0.0.1:notaport/"), std::string()})
        EXPECT_EQ(HttpRequest::perform(url), "") << url;
    EXPECT_TRUE(server.requests().empty());
}

// A caller on a window's thread keeps its windows alive through this.
TEST_F(HttpRequestWin, TheCallerRunsBetweenTheReadsOfTheBody) {
    server.serve("/", "b");
    int calls = 0;
    HttpRequestOptions options;
    options.between_reads = [&] { ++calls; };
    EXPECT_EQ(HttpRequest::perform(server.address("/"), options), "b");
    EXPECT_GE(calls, 1);
}

TEST_F(HttpRequestWin, TheManifestIsAPlainHttp10GetPastEveryCache) {
    server.serve(testhttp::kUpdateManifestPath, std::string("[update]\r\nver=2.4\0\r\n", 21));
    const std::string url = server.address(testhttp::kUpdateManifestPath);
    // Whole, zero bytes included: it is a file, not a text.
    EXPECT_EQ(net::DownloadManifest(url), std::string("[update]\r\nver=2.4\0\r\n", 21));
    const Request request = onlyRequest();
    EXPECT_EQ(request.line, "GET /update/accounts/mbupdate.txt HTTP/1.0");
    EXPECT_LT(IndexOf(request.headers, "Accept: */*"), request.headers.size());
    EXPECT_LT(IndexOf(request.headers, kUserAgent), request.headers.size());
    EXPECT_FALSE(HasHeaderStarting(request, "Referer:"));
    // A second download goes to the server again rather than to a cache.
    EXPECT_EQ(net::DownloadManifest(url).size(), 21u);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(HttpRequestWin, AManifestDownloadTakesErrorPagesAndGivesNothingWhenTheServerIsDown) {
    EXPECT_EQ(net::DownloadManifest(server.address("/nothing")), "not found");
    EXPECT_EQ(net::DownloadManifest("http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/m"), "");
}


}  // namespace
