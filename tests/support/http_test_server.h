// A small HTTP server for the tests: it listens on 127.0.0.1 at a free port, answers
// each connection with the canned response of the requested path (404 for any other)
// and keeps every raw request it received (request line, header lines and body, exactly
// as sent), so tests can check what a client put on the wire. It runs on a thread of
// its own from construction to destruction; one connection is served at a time.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

struct CannedResponse {
    CannedResponse(std::string body_text = {}, std::string status = "HTTP/1.1 200 OK", std::string headers = {})
        : body(std::move(body_text)), status_line(std::move(status)), extra_headers(std::move(headers)) {}
    CannedResponse(const char* body_text) : CannedResponse(std::string(body_text)) {}

    std::string body;
    std::string status_line;
    std::string extra_headers;  // lines, each ending in "\r\n"
};

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool listening() const { return port_ != 0; }
    int port() const { return port_; }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string address(const std::string& path) const { return "http://" + hostAndPort() + path; }

    // `path` as it appears in the request line, query included.
    void serve(const std::string& path, CannedResponse response);
    std::vector<std::string> requests() const;
    // Waits until at least `count` requests have come in.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // A port on 127.0.0.1 that nothing listens on (a server that is down).
    static int UnusedPort();

private:
    void acceptLoop();
    void answer(SOCKET connection);

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, CannedResponse> responses_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// The manifest of an update server that announces `version` (nothing else when
// `download` and `notes` are empty).
std::string UpdateManifest(const std::string& version, const std::string& download = {},
                           const std::string& notes = {});
inline constexpr const char kUpdateManifestPath[] = "/update/accounts/mbupdate.txt";

}  // namespace testhttp
