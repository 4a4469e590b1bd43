// A stand-in for another program's login form, for the end-to-end tests of hotkey
// typing: a window with a row of edit boxes that writes every character message each
// box receives to a log file, one line per message: "<box> <character> <key data>",
// box counted from 1, the other two in hexadecimal. Messages are taken and dispatched
// as ANSI, so a posted byte is logged as it was posted.
//
//   login_form.exe LOG_FILE [--boxes N] [--advance-after N] [--caption TEXT] [--labels A|B|C]
//
// --boxes: how many boxes (1 to 3, default 3). --advance-after: move the focus to the
// next box once the focused one has received N characters, as forms with fields of a
// fixed length do; counting is by posted message, so the move happens at the same point
// whatever the timing. --caption and --labels give the window a title, the boxes labels
// on their left and a login button below them, so that a screenshot shows a form a
// user would recognise. The message kActivate (WM_APP + 1, wParam = box from 1, or one
// more for the login button) brings the form to the front and gives that box the focus;
// the sender learns when it is done.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr UINT kActivate = WM_APP + 1;
constexpr int kMaxBoxes = 3;
constexpr int kLabelWidth = 90;

struct Form {
    HANDLE log = INVALID_HANDLE_VALUE;
    HWND window = nullptr;
    HWND boxes[kMaxBoxes] = {};
    HWND login_button = nullptr;  // only in the labelled look
    WNDPROC edit_procedures[kMaxBoxes] = {};
    int box_count = kMaxBoxes;
    int advance_after = 0;  // 0: the form never moves its focus itself
    int received_since_focus = 0;
} form;

int BoxIndex(HWND box) {
    for (int i = 0; i < form.box_count; ++i)
        if (form.boxes[i] == box) return i;
    return -1;
}

void Log(int box, WPARAM character, LPARAM key_data) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%d %llx %llx\r\n", box + 1,
                                     static_cast<unsigned long long>(character),
                                     static_cast<unsigned long long>(key_data));
    DWORD written = 0;
    ::WriteFile(form.log, line, static_cast<DWORD>(length), &written, nullptr);
}

LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    const int index = BoxIndex(box);
    if (message == WM_SETFOCUS) form.received_since_focus = 0;
    const LRESULT result = ::CallWindowProcA(form.edit_procedures[index], box, message, wparam, lparam);
    if (message == WM_CHAR) {
        Log(index, wparam, lparam);
        // Only posted characters count: a key the keyboard sent is not part of what is typed.
        if (form.advance_after > 0 && lparam == 0 && ++form.received_since_focus == form.advance_after &&
            index + 1 < form.box_count)
            ::SetFocus(form.boxes[index + 1]);
    }
    return result;
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kActivate: {
            ::SetForegroundWindow(window);
            const int box = static_cast<int>(wparam) - 1;
            if (box >= 0 && box < form.box_count) ::SetFocus(form.boxes[box]);
            if (box == form.box_count && form.login_button) ::SetFocus(form.login_button);
            return ::GetForegroundWindow() == window;
        }
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcA(window, message, wparam, lparam);
    }
}

const wchar_t* TextAfter(int argc, wchar_t** argv, const wchar_t* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
}

int ArgumentAfter(int argc, wchar_t** argv, const wchar_t* name, int fallback) {
    const wchar_t* text = TextAfter(argc, argv, name);
    return text ? _wtoi(text) : fallback;
}

// The label of box `index` in a list separated by "|"; empty when there is none.
std::wstring LabelOf(const wchar_t* labels, int index) {
    std::wstring rest = labels ? labels : L"";
    for (int i = 0; i < index; ++i) {
        const std::size_t bar = rest.find(L'|');
        if (bar == std::wstring::npos) return {};
        rest.erase(0, bar + 1);
    }
    return rest.substr(0, rest.find(L'|'));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2) return 2;
    form.box_count = ArgumentAfter(argc, argv, L"--boxes", kMaxBoxes);
    if (form.box_count < 1 || form.box_count > kMaxBoxes) return 2;
    form.advance_after = ArgumentAfter(argc, argv, L"--advance-after", 0);
    form.log = ::CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (form.log == INVALID_HANDLE_VALUE) return 3;

    WNDCLASSA window_class{};
    window_class.lpfnWndProc = FormProcedure;
    window_class.hInstance = instance;
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = "TessaroTestLoginForm";
    ::RegisterClassA(&window_class);
    const wchar_t* labels = TextAfter(argc, argv, L"--labels");
    const int box_left = labels ? 10 + kLabelWidth : 10;
    const int rows = form.box_count + (labels ? 1 : 0);
    form.window = ::CreateWindowExA(0, window_class.lpszClassName, "login form", WS_OVERLAPPEDWINDOW, 600, 100,
                                    box_left + 290, 60 + 36 * rows, nullptr, nullptr, instance, nullptr);
    if (const wchar_t* caption = TextAfter(argc, argv, L"--caption")) ::SetWindowTextW(form.window, caption);
    const HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    for (int i = 0; i < form.box_count; ++i) {
        if (labels) {
            HWND label = ::CreateWindowExW(0, L"STATIC", LabelOf(labels, i).c_str(), WS_CHILD | WS_VISIBLE | SS_RIGHT,
                                           10, 15 + 36 * i, kLabelWidth - 8, 20, form.window, nullptr, instance, nullptr);
            ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        form.boxes[i] = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, box_left,
                                          10 + 36 * i, 260, 26, form.window, nullptr, instance, nullptr);
        if (labels) ::SendMessageW(form.boxes[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        form.edit_procedures[i] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(form.boxes[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProcedure)));
    }
    if (labels) {
        form.login_button = ::CreateWindowExW(0, L"BUTTON", L"登录", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                              box_left, 12 + 36 * form.box_count, 80, 28, form.window, nullptr,
                                              instance, nullptr);
        ::SendMessageW(form.login_button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ::ShowWindow(form.window, SW_SHOW);
    ::SetForegroundWindow(form.window);
    ::SetFocus(form.boxes[0]);

    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    ::CloseHandle(form.log);
    return 0;
}
