// What the WinINet transfers of this component share: the owner of an internet handle
// and the loop that reads a response body to its end.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace net {

// The one owner of an internet handle; moved, never copied.
class InternetHandle {
public:
    InternetHandle() noexcept = default;
    explicit InternetHandle(HINTERNET handle) noexcept : handle_(handle) {}
    ~InternetHandle() { reset(); }
    InternetHandle(InternetHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        if (this != &other) {
            reset();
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
        if (handle_) ::InternetCloseHandle(handle_);
        handle_ = nullptr;
    }
    HINTERNET handle_ = nullptr;
};

// Connects to the host and port of an http:// address. A port that is not a number, or
// none that exists, gives no connection (WinINet would quietly take port 0 for the default).
[[nodiscard]] InternetHandle ConnectTo(HINTERNET internet, std::string_view url);

// Everything this program fetches is a few kilobytes; an endless answer stops here
// instead of filling the memory.
inline constexpr std::size_t kLargestResponse = 16u << 20;

// Reads `chunk` bytes at a time until a read delivers nothing or fails, or the body
// reaches kLargestResponse; what came so far is the result. `between_reads`, when given,
// runs before each read.
[[nodiscard]] std::string ReadWholeResponse(HINTERNET request, std::size_t chunk,
                                            const std::function<void()>& between_reads = {});

}  // namespace net
