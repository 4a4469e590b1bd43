/*
 * Makes HTTP transfers through functions looked up in wininet.dll at run time. A transfer opens a
 * session, connects through ConnectTo, opens and sends a request, then collects the body with
 * ReadWholeResponse. Each handle comes back in an owner that keeps a pointer to the WinInet
 * object. Only open tests for a missing library; the other wrappers call straight through the
 * function table, so they need a handle that a successful open led to.
 */
#include "net/wininet_win.h"

#include <vector>

#include "net/http_request.h"

namespace net {
namespace {

template <typename Function>
bool Find(HMODULE library, const char* name, Function& function) {
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    return function != nullptr;
}

}  // namespace

WinInet::WinInet() {
    library_ = ::LoadLibraryExW(L"wininet.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library_) return;
    Functions& f = functions_;
    // All or nothing: the chain stops at the first missing name, so a non-null library_ means that
    // all eight pointers are set.
    const bool complete = Find(library_, "InternetOpenA", f.open) && Find(library_, "InternetConnectA", f.connect) &&
                          Find(library_, "HttpOpenRequestA", f.open_request) &&
                          Find(library_, "HttpSendRequestA", f.send_request) &&
                          Find(library_, "InternetReadFile", f.read) &&
                          Find(library_, "InternetSetOptionA", f.set_option) &&
                          Find(library_, "HttpQueryInfoA", f.query_info) &&
                          Find(library_, "InternetCloseHandle", f.close);
    if (!complete) {
        ::FreeLibrary(library_);
        // Null marks the object unusable and keeps the destructor from freeing the module a second
        // time.
        library_ = nullptr;
    }
}

WinInet::~WinInet() {
    if (library_) ::FreeLibrary(library_);
}

InternetHandle WinInet::open(const char* user_agent, DWORD access, const char* proxy, const char* proxy_bypass) const {
    if (!library_) return {};
    // A null result becomes an empty owner, which tests false and closes nothing.
    return InternetHandle(*this, functions_.open(user_agent, access, proxy, proxy_bypass, 0));
}

InternetHandle WinInet::connect(HINTERNET internet, const std::string& host, INTERNET_PORT port) const {
    return InternetHandle(*this, functions_.connect(internet, host.c_str(), port, "", "", INTERNET_SERVICE_HTTP, 0, 0));
}

InternetHandle WinInet::openRequest(HINTERNET connection, const char* verb, const char* path, const char* version,
                                    const char** accept_types, DWORD flags) const {
    return InternetHandle(*this,
                          functions_.open_request(connection, verb, path, version, nullptr, accept_types, flags, 0));
}

bool WinInet::sendRequest(HINTERNET request, const char* headers, DWORD headers_length, void* body,
                          DWORD body_length) const {
    return functions_.send_request(request, headers, headers_length, body, body_length) != FALSE;
}

bool WinInet::read(HINTERNET request, void* buffer, DWORD size, DWORD* read) const {
    return functions_.read(request, buffer, size, read) != FALSE;
}

bool WinInet::setOption(HINTERNET handle, DWORD option, void* value, DWORD size) const {
    return functions_.set_option(handle, option, value, size) != FALSE;
}

bool WinInet::queryInfo(HINTERNET request, DWORD level, void* buffer, DWORD* size) const {
    return functions_.query_info(request, level, buffer, size, nullptr) != FALSE;
}

void WinInet::close(HINTERNET handle) const { functions_.close(handle); }

InternetHandle ConnectTo(const WinInet& wininet, HINTERNET internet, std::string_view url) {
    constexpr int kHighestPort = 65535;
    const int port = HttpRequest::portOf(url);
    // Checked before the cast, which would wrap: 65616 would turn into port 80.
    if (port < 1 || port > kHighestPort) return {};
    return wininet.connect(internet, HttpRequest::hostOf(url), static_cast<INTERNET_PORT>(port));
}

std::string ReadWholeResponse(const WinInet& wininet, HINTERNET request, std::size_t chunk,
                              const std::function<void()>& between_reads) {
    std::string body;
    std::vector<char> buffer(chunk);
    for (;;) {
        if (between_reads) between_reads();
        DWORD read = 0;
        // A failed read and the end of the body (success with zero bytes) leave by the same exit.
        // A chunk of 0 also ends here at once, with an empty body.
        if (!wininet.read(request, buffer.data(), static_cast<DWORD>(buffer.size()), &read) || read == 0) break;
        body.append(buffer.data(), read);
        if (body.size() >= kLargestResponse) {
            // The last append may overshoot by less than one chunk. With full reads of 10000
            // bytes, the 1678th brings the body to 16780000, which is cut to 16777216.
            body.resize(kLargestResponse);
            break;
        }
    }
    return body;
}

}  // namespace net
