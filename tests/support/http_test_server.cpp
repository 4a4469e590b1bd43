/*
 * Runs a small HTTP server on the loopback address, so that tests can give a client fixed answers
 * and look at what it sent. The constructor opens the listener and starts one thread, which takes
 * connections one after another, records each non-empty request and answers by path, with a 404
 * for a path that has no response. Test threads and the server thread share the responses and the
 * request log under one mutex. A separate helper builds the text of an update manifest.
 */
#include "http_test_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdlib>

namespace testhttp {
namespace {

constexpr DWORD kReceiveTimeoutMs = 5000;  // a client that stops sending is given up
// 50 ms, the longest an idle acceptLoop waits before it looks at stopping_ again.
constexpr timeval kAcceptPoll{0, 50 * 1000};

// Winsock stays started for the life of the test program.
void StartWinsock() {
    // A static local is initialised once, even when threads race, so only the first call starts
    // Winsock.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// The caller owns the socket returned. On failure port keeps its value.
SOCKET ListenOnLoopback(int& port) {
    StartWinsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free one
    int length = sizeof address;
    // getsockname must follow bind: it writes the port the system picked into address.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The Content-Length of a request head, 0 when it has none.
std::size_t ContentLength(const std::string& head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    // The leading line break matches the name only at the start of a header line. The search text
    // is 17 characters long, and lowering keeps positions, so at + 17 is where the value starts in
    // head too.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

// send may take only part of the bytes, hence the loop. On an error the rest is dropped.
void SendAll(SOCKET s, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

HttpTestServer::HttpTestServer() {
    listener_ = ListenOnLoopback(port_);
    if (listener_ != INVALID_SOCKET) thread_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    // The thread has to end before the listener is closed, because it still polls that socket. A
    // request being answered is finished first.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != INVALID_SOCKET) ::closesocket(listener_);
}

// Replaces an earlier response for the same path. The path must equal the request's target, query
// string included.
void HttpTestServer::serve(const std::string& path, CannedResponse response) {
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

std::vector<std::string> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool HttpTestServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The count is looked at before the clock, so requests already there satisfy even a zero
    // timeout.
    while (requests().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::Sleep(10);
    }
    return true;
}

int HttpTestServer::UnusedPort() {
    int port = 0;
    const SOCKET s = ListenOnLoopback(port);
    if (s != INVALID_SOCKET) ::closesocket(s);
    return port;
}

void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        fd_set ready;
        // select rewrites the set, so it is filled anew each round.
        FD_ZERO(&ready);
        FD_SET(listener_, &ready);
        timeval poll = kAcceptPoll;
        if (::select(0, &ready, nullptr, nullptr, &poll) <= 0) continue;
        const SOCKET connection = ::accept(listener_, nullptr, nullptr);
        if (connection == INVALID_SOCKET) continue;
        answer(connection);
        ::closesocket(connection);
    }
}

void HttpTestServer::answer(SOCKET connection) {
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&kReceiveTimeoutMs),
                 sizeof kReceiveTimeoutMs);
    std::string received;
    char buffer[4096];
    std::size_t head_end = std::string::npos;
    // Reads until the head and its announced body are in: a blank line found at 100 and a
    // Content-Length of 20 need 124 bytes. A closed connection or a timeout ends the loop early,
    // and whatever came is still recorded and answered.
    for (;;) {
        if (head_end == std::string::npos) head_end = received.find("\r\n\r\n");
        if (head_end != std::string::npos &&
            received.size() >= head_end + 4 + ContentLength(received.substr(0, head_end + 2)))
            break;
        const int n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    if (received.empty()) return;

    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the two characters "/a".
    const std::size_t first_space = received.find(' ');
    const std::size_t second_space = received.find(' ', first_space + 1);
    const std::string path = first_space == std::string::npos
                                 ? std::string()
                                 : received.substr(first_space + 1, second_space - first_space - 1);
    CannedResponse response("not found", "HTTP/1.1 404 Not Found");
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(received);
        if (const auto found = responses_.find(path); found != responses_.end()) response = found->second;
    }
    // extra_headers has to end each of its lines with a line break, since the blank line that
    // closes the head follows directly.
    SendAll(connection, response.status_line + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                            std::to_string(response.body.size()) + "\r\nConnection: close\r\n" +
                            response.extra_headers + "\r\n" + response.body);
    ::shutdown(connection, SD_SEND);
}

// An empty download or notes leaves out its whole line.
std::string UpdateManifest(const std::string& version, const std::string& download, const std::string& notes) {
    std::string manifest = "[update]\r\nver=" + version + "\r\n";
    if (!download.empty()) manifest += "url=" + download + "\r\n";
    if (!notes.empty()) manifest += "text=" + notes + "\r\n";
    return manifest;
}

}  // namespace testhttp
