// What the WinINet transfers of this component share: the owner of an internet handle
// and the loop that reads a response body to its end.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "win32/unique_handle.h"

namespace net {

using InternetHandle = win32::UniqueHandle<win32::NullHandleTraits<HINTERNET, &::InternetCloseHandle>>;

// Connects to the host and port of an http:// address. A port that is not a number, or
// none that exists, gives no connection (WinINet would quietly take port 0 for the default).
[[nodiscard]] InternetHandle ConnectTo(HINTERNET internet, std::string_view url);

enum class WhileReading { DoNothing, DispatchMessages };

// Everything this program fetches is a few kilobytes; an endless answer stops here
// instead of filling the memory.
inline constexpr std::size_t kLargestResponse = 16u << 20;

// Reads `chunk` bytes at a time until a read delivers nothing or fails, or the body
// reaches kLargestResponse; what came so far is the result.
[[nodiscard]] std::string ReadWholeResponse(HINTERNET request, std::size_t chunk, WhileReading between_reads);

}  // namespace net
