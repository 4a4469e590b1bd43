/*
 * Observes and steers what surrounds the program's own controls: shell associations, a status bar,
 * the tray icon and pop-up menus. Registry guards point the shell's open commands at a recorder
 * program, and its log is parsed again on each request query. Status bar data comes back through a
 * buffer whose address the bar can write to, while tray clicks are imitated by giving the window
 * its callback message directly. Menus are found by window class and judged by the pixels on the
 * screen, so they must be uncovered when they are looked at.
 */
#include "desktop_driver.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace uitest {
namespace {

constexpr wchar_t kRecordedFileType[] = L"TessaroTest.RecordedOpen";

bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle)) return false;
    ::RegCloseKey(handle);
    return true;
}

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written, and the string gets exactly the converted characters.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// Gives one part more than there are separators, so "a\n" yields "a" and an empty part, and an
// empty text yields one empty part. For the last part end is npos, and substr cuts the oversized
// count at the end of the text.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos) return parts;
        start = end + 1;
    }
}

HWND FindPopupMenu(const Program& program) {
    for (HWND window : program.visibleWindows())
        if (ClassName(window) == L"#32768") return window;
    return nullptr;
}

}  // namespace

RegistryTextGuard::RegistryTextGuard(HKEY root, std::wstring key, std::wstring name, const std::wstring& text)
    : root_(root), key_(std::move(key)), name_(std::move(name)) {
    // Looks for the outermost missing key before RegCreateKeyExW makes all missing levels at once;
    // afterwards they could not be told apart. For http\shell\open\command it tries http, then
    // http\shell and so on, and stops at the first that is absent.
    for (std::size_t end = key_.find(L'\\'); created_.empty(); end = key_.find(L'\\', end + 1)) {
        const std::wstring part = key_.substr(0, end);
        if (!KeyExists(root_, part)) created_ = part;
        if (end == std::wstring::npos) break;
    }
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_READ | KEY_SET_VALUE, nullptr, &handle, nullptr))
        return;
    DWORD type = 0, size = 0;
    // The first query gets the size, the second the bytes. The type is stored only when both
    // succeed, so an empty old_type_ tells the destructor that there is no earlier value to put
    // back.
    if (::RegQueryValueExW(handle, name_.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        old_data_.resize(size);
        if (::RegQueryValueExW(handle, name_.c_str(), nullptr, &type, old_data_.data(), &size) == ERROR_SUCCESS)
            old_type_ = type;
    }
    ::RegSetValueExW(handle, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(handle);
}

RegistryTextGuard::~RegistryTextGuard() {
    // Deleting the created key takes the value with it, so nothing is left to restore.
    if (!created_.empty()) {
        ::RegDeleteTreeW(root_, created_.c_str());
        return;
    }
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(root_, key_.c_str(), 0, KEY_SET_VALUE, &handle)) return;
    // The raw bytes go back under their former type, so a value that was not REG_SZ does not turn
    // into one.
    if (old_type_)
        ::RegSetValueExW(handle, name_.c_str(), 0, *old_type_, old_data_.data(), static_cast<DWORD>(old_data_.size()));
    else
        ::RegDeleteValueW(handle, name_.c_str());
    ::RegCloseKey(handle);
}

ShellOpenRecorder::ShellOpenRecorder(std::wstring log_file) : log_file_(std::move(log_file)) {
    ::DeleteFileW(log_file_.c_str());
    // The shell puts the document or address in place of %1. The quotes keep each path one
    // argument even when it holds spaces.
    const std::wstring command =
        L"\"" + ModuleFolder() + L"\\command_recorder.exe\" \"" + log_file_ + L"\" \"%1\"";
    // The empty value name means the key's default value, where the shell looks for both a file
    // type and a command.
    const auto set = [&](const std::wstring& key, const std::wstring& text) {
        guards_.push_back(std::make_unique<RegistryTextGuard>(HKEY_CLASSES_ROOT, key, L"", text));
    };
    set(L".mht", kRecordedFileType);
    set(std::wstring(kRecordedFileType) + L"\\shell\\open\\command", command);
    // A protocol has its command under its own key, while .mht reaches its command through the
    // file type named in its default value.
    for (const wchar_t* protocol : {L"http", L"https"}) set(std::wstring(protocol) + L"\\shell\\open\\command", command);
}

std::vector<ShellOpenRecorder::Request> ShellOpenRecorder::requests() const {
    std::vector<Request> requests;
    // Sharing for writing lets the log be read while another process has it open to add to it. A
    // log that does not exist yet counts as no requests.
    HANDLE log = ::CreateFileW(log_file_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE) return requests;
    std::string bytes(::GetFileSize(log, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(log);
    bytes.resize(read);
    for (const std::wstring& line : Split(WideFromUtf8(bytes), L'\n')) {
        if (line.rfind(L"show=", 0) != 0) continue;  // the empty end, or a line still being written
        // A line made of show=1, a and b with tabs between them gives show 1 and the arguments a
        // and b; the 5 skips "show=". With no tab the arguments stay empty.
        std::vector<std::wstring> fields = Split(line, L'\t');
        Request& request = requests.emplace_back();
        request.show = _wtoi(fields[0].c_str() + 5);
        request.arguments.assign(fields.begin() + 1, fields.end());
    }
    return requests;
}

bool ShellOpenRecorder::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    // The count is the total since the recorder was made, not the number of new requests, as every
    // poll reads the whole log again.
    return WaitUntil([&] { return requests().size() >= count; }, timeout);
}

std::vector<std::wstring> StatusBarTexts(HWND status_bar) {
    constexpr std::size_t kTextChars = 256;
    // SB_GETTEXTW writes through a pointer that must be valid in the process owning the bar, and
    // the system does not translate it, so an ordinary local buffer would not do.
    RemoteBuffer buffer(status_bar, kTextChars * sizeof(wchar_t));
    std::vector<std::wstring> texts;
    const int parts = static_cast<int>(::SendMessageW(status_bar, SB_GETPARTS, 0, 0));
    for (int part = 0; part < parts; ++part) {
        // The low word of the answer is the length; the high word tells how the text is drawn.
        const auto length = std::min<std::size_t>(
            LOWORD(::SendMessageW(status_bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0)), kTextChars - 1);
        // The extra character has room for the terminator, which the later resize drops.
        std::wstring text(length + 1, L'\0');
        ::SendMessageW(status_bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer.address()));
        buffer.read(0, text.data(), text.size() * sizeof(wchar_t));
        text.resize(length);
        texts.push_back(text);
    }
    return texts;
}

std::vector<int> StatusBarRightEdges(HWND status_bar) {
    constexpr int kMostParts = 16;
    RemoteBuffer buffer(status_bar, kMostParts * sizeof(int));
    const int parts = static_cast<int>(
        ::SendMessageW(status_bar, SB_GETPARTS, kMostParts, reinterpret_cast<LPARAM>(buffer.address())));
    // The message returns the number of parts but fills in at most the 16 edges asked for, so the
    // count is held to that range. An edge of -1 means that the part runs to the bar's right
    // border.
    std::vector<int> edges(static_cast<std::size_t>(std::clamp(parts, 0, kMostParts)));
    buffer.read(0, edges.data(), edges.size() * sizeof(int));
    return edges;
}

bool TrayIconShown(HWND window, UINT id) {
    // With no flags set, NIM_MODIFY changes nothing, yet it still fails for an icon the shell does
    // not know.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void ForgetTrayIcon(HWND window, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    ::Shell_NotifyIconW(NIM_DELETE, &data);
}

void SendTrayEvent(HWND window, UINT callback_message, UINT mouse_message) {
    ::SendMessageW(window, callback_message, 1, static_cast<LPARAM>(mouse_message));
}

// A sent message would hold the caller until the menu's own loop ended, and then no key could be
// pressed in the menu.
void PostTrayEvent(HWND window, UINT callback_message, UINT mouse_message) {
    ::PostMessageW(window, callback_message, 1, static_cast<LPARAM>(mouse_message));
}

HWND WaitForPopupMenu(const Program& program, std::chrono::milliseconds timeout) {
    HWND menu = nullptr;
    // The condition stores what it finds, so after a timeout menu holds the null of the last poll.
    WaitUntil([&] { return (menu = FindPopupMenu(program)) != nullptr; }, timeout);
    return menu;
}

HWND OpenPopupMenu(const Program& program, const std::function<void()>& open) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        open();
        HWND menu = WaitForPopupMenu(program, 10s);
        // This wait is hoped to time out: success means the menu vanished within 300 ms, and the
        // next attempt opens it again.
        if (menu && !WaitUntil([&] { return !::IsWindowVisible(menu); }, 300ms)) return menu;
    }
    return nullptr;
}

bool WaitForNoPopupMenu(const Program& program, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return FindPopupMenu(program) == nullptr; }, timeout);
}

COLORREF ScreenColour(HWND window, POINT client_point) {
    ::ClientToScreen(window, &client_point);
    // The device context of the whole screen shows whatever window lies on top at that point, not
    // just this one.
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, client_point.x, client_point.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

std::vector<COLORREF> ScreenColours(HWND window, const RECT& client_area) {
    const int width = client_area.right - client_area.left;
    const int height = client_area.bottom - client_area.top;
    if (width <= 0 || height <= 0) return {};
    POINT origin{client_area.left, client_area.top};
    ::ClientToScreen(window, &origin);
    // One copy of the area from the screen, read as 32-bit pixels.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32-bit pixels need no padding between rows,
    // so point x, y is found at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // This will point straight at the bitmap's pixels. The GdiFlush after the copy completes any
    // batched drawing before they are read.
    void* bits = nullptr;
    HBITMAP area = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, area);
    ::BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    std::vector<COLORREF> colours;
    colours.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A pixel of 0x00CCE0FF gives red 0xCC, green 0xE0 and blue 0xFF. COLORREF keeps red in the
    // lowest byte, so the value cannot be copied as it is.
    for (const auto* pixel = static_cast<const std::uint32_t*>(bits), *end = pixel + width * height; pixel != end; ++pixel)
        colours.push_back(RGB(*pixel >> 16 & 0xFF, *pixel >> 8 & 0xFF, *pixel & 0xFF));  // the DIB holds BGRA
    ::SelectObject(memory, previous);
    ::DeleteObject(area);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return colours;
}

bool PopupMenuPainted(HWND menu_window) { return ScreenColour(menu_window, {2, 2}) == ::GetSysColor(COLOR_MENU); }

bool PopupMenuShowsACheckMark(HWND menu_window) {
    RECT client{};
    ::GetClientRect(menu_window, &client);
    const int width = ::GetSystemMetrics(SM_CXMENUCHECK);
    const int height = client.bottom;
    const std::vector<COLORREF> strip = ScreenColours(menu_window, {0, 0, width, height});
    if (strip.empty()) return false;
    // A check mark is drawn in the text's colour; the separators that cross the strip are
    // lighter shades.
    const auto dark = [](COLORREF colour) {
        constexpr int kDarkest = 0x60;
        // All three channels must be below 0x60: black counts as ink, but a grey of 0x80 or a pure
        // blue does not.
        return GetRValue(colour) < kDarkest && GetGValue(colour) < kDarkest && GetBValue(colour) < kDarkest;
    };
    bool ink = false;
    // The outer three pixels at the top, bottom and left are left out, and the search ends at the
    // first dark pixel.
    for (int y = 3; y < height - 3 && !ink; ++y)
        for (int x = 3; x < width && !ink; ++x) ink = dark(strip[static_cast<std::size_t>(y * width + x)]);
    return ink;
}

}  // namespace uitest
