/*
 * Inspects and works windows that belong to another process, using plain Win32 calls from the
 * test's own process. WaitUntil polls a condition while keeping this thread's message queue
 * moving, and SendAndWait puts a time limit on a single message; WindowText is built on two such
 * sends. Failed calls come back as empty, zero, null or false values, so a caller has to decide
 * whether such an answer is an error. RemoteBuffer is the one type here that holds resources
 * between calls: a process handle and a block allocated in that process.
 */
#include "driver_windows.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace uitest {
namespace {

// Empties the queue and returns at once, because PeekMessageW does not block when nothing is
// waiting.
void PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

struct WindowsOfProcess {
    DWORD process_id;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM context) {
    // EnumWindows passes the address of the caller's search through its LPARAM, so matches land
    // directly in that caller's vector.
    auto* search = reinterpret_cast<WindowsOfProcess*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && ::IsWindowVisible(window)) search->windows.push_back(window);
    // TRUE keeps the enumeration going; one process can own several top-level windows.
    return TRUE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, std::source_location where) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is tested before the clock, so a zero timeout still tests it once, and a
        // condition that comes true during the last sleep counts as success.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "waited %lld ms in vain at %s:%u\n", static_cast<long long>(timeout.count()),
                         where.file_name(), static_cast<unsigned>(where.line()));
            return false;
        }
        PumpMessages();
        std::this_thread::sleep_for(15ms);
    }
}

LRESULT SendAndWait(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Stays 0 if the send fails or times out, so callers cannot tell that from a genuine answer of
    // 0.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL,
                          static_cast<UINT>(std::chrono::milliseconds(kDefaultTimeout).count()), &result);
    return static_cast<LRESULT>(result);
}

// WM_GETTEXT, not GetWindowText: the latter cannot read another process's edit boxes.
std::wstring WindowText(HWND window) {
    if (!window) return {};
    const auto length = static_cast<std::size_t>(SendAndWait(window, WM_GETTEXTLENGTH, 0, 0));
    // WM_GETTEXT takes a buffer size that includes the terminator but returns a count without it.
    // For "abc" the length is 3, the buffer 4 and the copied count 3.
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        SendAndWait(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())));
    // The text may change between the two messages, and the reported length may exceed the real
    // one. The smaller count drops the terminator and any unused tail.
    text.resize(std::min(copied, length));
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256];
    const int length = ::GetClassNameW(window, name, 256);
    // GetClassNameW returns 0 on failure, which gives an empty name.
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::vector<HWND> VisibleWindowsOf(DWORD process_id) {
    // The search can live on the stack because EnumWindows makes all its callbacks before it
    // returns.
    WindowsOfProcess search{process_id, {}};
    ::EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

HWND Control(HWND window, int id) { return ::GetDlgItem(window, id); }

HWND FocusedControl(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // A failed query and a thread without a focused window both give nullptr.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool IsEnabled(HWND control) { return ::IsWindowEnabled(control) != FALSE; }

bool IsShown(HWND control) { return (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// Treats the rectangle as two corner points and maps both from screen coordinates to the parent's
// client area.
RECT ClientBounds(HWND control) {
    RECT bounds{};
    ::GetWindowRect(control, &bounds);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// If the process cannot be opened or the allocation fails, address_ stays null and write and read
// return false. Check address() before putting it in a message.
RemoteBuffer::RemoteBuffer(HWND window, std::size_t size) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process_) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
    // The block must be freed while the process handle is still open. MEM_RELEASE requires a size
    // of 0 and gives back the whole allocation.
    if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) ::CloseHandle(process_);
}

// The offset counts from the start of the block; offset plus size must stay within the size given
// to the constructor.
bool RemoteBuffer::write(std::size_t offset, const void* data, std::size_t size) const {
    return address_ && ::WriteProcessMemory(process_, at(offset), data, size, nullptr);
}

bool RemoteBuffer::read(std::size_t offset, void* data, std::size_t size) const {
    return address_ && ::ReadProcessMemory(process_, at(offset), data, size, nullptr);
}

std::optional<std::wstring> ClipboardText() {
    if (!::OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    // The clipboard keeps ownership of this handle, so it is locked and copied but not freed. A
    // clipboard without Unicode text leaves the result as nullopt, unlike an empty text, which is
    // a value.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

std::wstring Wide(const std::string& gbk) {
    if (gbk.empty()) return {};
    // The first call only measures. The byte count is passed explicitly, so no terminator is
    // counted: two double-byte characters are 4 bytes and become 2 wide characters.
    const int length = ::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // Measures before converting, as Wide does. The last two arguments must be null for CP_UTF8,
    // or the call fails.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace uitest
