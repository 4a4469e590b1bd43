// Windows of another process seen from the driver: waiting for a condition, sending a
// message and waiting for the answer, texts, class names, controls and their places,
// memory lent by the other process, and the texts' conversions.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace uitest {

using namespace std::chrono_literals;
constexpr auto kDefaultTimeout = 60s;  // generous: a loaded machine is slow, a passing test never waits it out

// Polls `condition` every few milliseconds, pumping this thread's messages, until it
// holds or the timeout passes.
// A wait that runs out says where it was, so that a slow or failed run shows what it
// waited for.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kDefaultTimeout,
               std::source_location where = std::source_location::current());

// Sends to a window of another process and waits for its answer, however long a busy
// program takes to get to it (a program still starting counts as hung for
// SMTO_ABORTIFHUNG, whose reads then come back empty); 0 after kDefaultTimeout.
LRESULT SendAndWait(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);

// The visible top-level windows of any process, such as an installer the test started.
std::vector<HWND> VisibleWindowsOf(DWORD process_id);

// Controls of another process.
HWND Control(HWND window, int id);
// The control with the keyboard focus in the thread of `window`.
HWND FocusedControl(HWND window);
bool IsEnabled(HWND control);
bool IsShown(HWND control);  // its own visibility, whatever its parent's
// Position relative to the parent's client area.
RECT ClientBounds(HWND control);

// Memory lent by another process, for messages that carry pointers.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* address() const { return address_; }
    char* at(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool write(std::size_t offset, const void* data, std::size_t size) const;
    bool read(std::size_t offset, void* data, std::size_t size) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

std::optional<std::wstring> ClipboardText();

// UTF-16 of a code page 936 literal (the test sources' literals are code page 936).
std::wstring Wide(const std::string& gbk);
// UTF-8 of a UTF-16 text (the card tool's arguments).
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace uitest
