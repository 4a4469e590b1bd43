// What the WinINet transfers of this component share: wininet.dll itself, loaded for one
// transfer and let go after it, the owner of an internet handle, and the loop that reads
// a response body to its end.
//
// The program fetches a page or two at start and nothing afterwards, so it does not keep
// WinINet, and the network libraries WinINet brings with it, loaded for the whole run.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace net {

class InternetHandle;

// wininet.dll, loaded from the system folder (never from the program's own folder);
// destroyed after every handle it gave out. A library that cannot be loaded gives no
// handles, so every transfer through it fails as an unreachable server does.
class WinInet {
public:
    WinInet();
    ~WinInet();
    WinInet(const WinInet&) = delete;
    WinInet& operator=(const WinInet&) = delete;

    explicit operator bool() const noexcept { return library_ != nullptr; }

    [[nodiscard]] InternetHandle open(const char* user_agent, DWORD access, const char* proxy,
                                      const char* proxy_bypass) const;
    [[nodiscard]] InternetHandle connect(HINTERNET internet, const std::string& host, INTERNET_PORT port) const;
    [[nodiscard]] InternetHandle openRequest(HINTERNET connection, const char* verb, const char* path,
                                             const char* version, const char** accept_types, DWORD flags) const;
    bool sendRequest(HINTERNET request, const char* headers, DWORD headers_length, void* body,
                     DWORD body_length) const;
    bool read(HINTERNET request, void* buffer, DWORD size, DWORD* read) const;
    bool setOption(HINTERNET handle, DWORD option, void* value, DWORD size) const;
    bool queryInfo(HINTERNET request, DWORD level, void* buffer, DWORD* size) const;
    void close(HINTERNET handle) const;

private:
    struct Functions {
        decltype(&::InternetOpenA) open = nullptr;
        decltype(&::InternetConnectA) connect = nullptr;
        decltype(&::HttpOpenRequestA) open_request = nullptr;
        decltype(&::HttpSendRequestA) send_request = nullptr;
        decltype(&::InternetReadFile) read = nullptr;
        decltype(&::InternetSetOptionA) set_option = nullptr;
        decltype(&::HttpQueryInfoA) query_info = nullptr;
        decltype(&::InternetCloseHandle) close = nullptr;
    };

    HMODULE library_ = nullptr;
    Functions functions_;
};

// The one owner of an internet handle; moved, never copied. Closed through the library
// that gave it out, which outlives it.
class InternetHandle {
public:
    InternetHandle() noexcept = default;
    InternetHandle(const WinInet& library, HINTERNET handle) noexcept : library_(&library), handle_(handle) {}
    ~InternetHandle() { reset(); }
    InternetHandle(InternetHandle&& other) noexcept
        : library_(other.library_), handle_(std::exchange(other.handle_, nullptr)) {}
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        if (this != &other) {
            reset();
            library_ = other.library_;
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;

    HINTERNET get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

private:
    void reset() noexcept {
        if (handle_) library_->close(handle_);
        handle_ = nullptr;
    }
    const WinInet* library_ = nullptr;
    HINTERNET handle_ = nullptr;
};

// Connects to the host and port of an http:// address. A port that is not a number, or
// none that exists, gives no connection (WinINet would quietly take port 0 for the default).
[[nodiscard]] InternetHandle ConnectTo(const WinInet& wininet, HINTERNET internet, std::string_view url);

// Everything this program fetches is a few kilobytes; an endless answer stops here
// instead of filling the memory.
inline constexpr std::size_t kLargestResponse = 16u << 20;

// Reads `chunk` bytes at a time until a read delivers nothing or fails, or the body
// reaches kLargestResponse; what came so far is the result. `between_reads`, when given,
// runs before each read.
[[nodiscard]] std::string ReadWholeResponse(const WinInet& wininet, HINTERNET request, std::size_t chunk,
                                            const std::function<void()>& between_reads = {});

}  // namespace net
