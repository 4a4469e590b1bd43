// Hotkey typing: the time from the hotkey message reaching the program's window to the
// last character posted, in full-input mode at "极速" (no pause), for an answer of three
// values of 2 to 4 characters. The typer runs with its real Win32 side: the answer is
// read from a label, the focus is found in a form window of another thread, and every
// byte is posted to it. Prints the median, the 90th percentile and the fastest run, and
// the same for posting the characters alone: under Wine every one of these calls is a
// round trip to the wineserver, whose speed depends on the machine's load.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lookup/auto_typer.h"
#include "lookup/foreground_input_target.h"
#include "win32/message_pause.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAnswer[] = "1234\r\n\r\n56\r\n\r\n789\r\n\r\n";
constexpr long kCharactersPerPress = 4 + 2 + 3;
constexpr int kFastestSpeed = 0;
constexpr UINT kTypingHotkeyId = 2;
constexpr double kTargetMs = 1;

// The main window's side, reading the answer from a real label as the program does.
class LabelHost final : public lookup::TypingHost {
public:
    explicit LabelHost(HWND label) : label_(label) {}
    std::string resultText() override {
        char text[256];
        return std::string(text, static_cast<std::size_t>(::GetWindowTextA(label_, text, sizeof text)));
    }
    bool fullInputMode() override { return true; }
    int speedIndex() override { return kFastestSpeed; }
    void pause(std::chrono::milliseconds duration) override { win32::PauseProcessingMessages(duration); }

private:
    HWND label_;
};

struct Typing {
    lookup::AutoTyper* typer = nullptr;
    Clock::time_point last_posted;
    bool handled = false;
} typing;

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_HOTKEY && wparam == kTypingHotkeyId) {
        typing.typer->onHotkey();
        typing.last_posted = Clock::now();
        typing.handled = true;
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

std::atomic<long> characters_received{0};

LRESULT CALLBACK FieldProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CHAR) {
        ++characters_received;
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateTopWindow(const wchar_t* class_name, WNDPROC procedure) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    ::RegisterClassW(&window_class);
    return ::CreateWindowExW(0, class_name, class_name, WS_OVERLAPPEDWINDOW, 100, 100, 300, 120, nullptr, nullptr,
                             window_class.hInstance, nullptr);
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? _wtoi(argv[1]) : 2000;

    // The other program's login form: its own thread, in front, its field focused. The
    // field only counts the characters, so the form is idle again at once.
    std::promise<HWND> form_field;
    DWORD form_thread_id = 0;
    std::thread form_thread([&] {
        form_thread_id = ::GetCurrentThreadId();
        HWND form = CreateTopWindow(L"TypingBenchForm", ::DefWindowProcW);
        CreateTopWindow(L"TypingBenchField", FieldProcedure);  // registers the class
        HWND field = ::CreateWindowExW(0, L"TypingBenchField", L"", WS_CHILD | WS_VISIBLE, 10, 10, 260, 24, form,
                                       nullptr, nullptr, nullptr);
        ::ShowWindow(form, SW_SHOW);
        ::SetForegroundWindow(form);
        ::SetFocus(field);
        form_field.set_value(field);
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        ::DestroyWindow(form);
    });
    HWND field = form_field.get_future().get();

    HWND host_window = CreateTopWindow(L"TypingBenchHost", HostProcedure);
    HWND label =
        ::CreateWindowExA(0, "STATIC", kAnswer, WS_CHILD, 0, 0, 40, 60, host_window, nullptr, nullptr, nullptr);
    LabelHost host(label);
    lookup::ForegroundInputTarget target;
    lookup::AutoTyper typer(host, target);
    typing.typer = &typer;

    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (::GetForegroundWindow() != ::GetParent(field) && Clock::now() < deadline) ::Sleep(5);
    if (target.foregroundFocus() != reinterpret_cast<lookup::TargetWindow>(field)) {
        std::printf("the form's field is not in front; nothing measured\n");
        return 1;
    }

    // Untimed: the next press finds the form idle, as a user's next press would.
    long characters_expected = 0;
    auto wait_until_form_idle = [&] {
        characters_expected += kCharactersPerPress;
        const auto idle_deadline = Clock::now() + std::chrono::seconds(10);
        while (characters_received.load() < characters_expected) {
            if (Clock::now() > idle_deadline) return false;
            std::this_thread::yield();
        }
        return true;
    };

    std::vector<double> microseconds;
    for (int i = 0; i < runs; ++i) {
        typing.handled = false;
        const auto sent = Clock::now();
        ::PostMessageW(host_window, WM_HOTKEY, kTypingHotkeyId, MAKELPARAM(MOD_ALT, 'P'));
        MSG message;
        while (!typing.handled && ::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        microseconds.push_back(std::chrono::duration<double, std::micro>(typing.last_posted - sent).count());
        if (!wait_until_form_idle()) {
            std::printf("the form stopped receiving characters after %d presses\n", i);
            return 1;
        }
    }

    // A yardstick for the system's own speed: posting the same characters, nothing else.
    std::vector<double> posting_only;
    for (int i = 0; i < runs; ++i) {
        const auto started = Clock::now();
        for (std::string_view value : {"1234", "56", "789"})
            target.postText(reinterpret_cast<lookup::TargetWindow>(field), value);
        posting_only.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
        if (!wait_until_form_idle()) return 1;
    }
    ::PostThreadMessageW(form_thread_id, WM_QUIT, 0, 0);
    form_thread.join();

    std::printf(
        "hotkey to last character posted, full input at the fastest speed,\n"
        "three values of 4, 2 and 3 characters (%d runs)\n",
        runs);
    std::printf("  median %8.1f us   90th percentile %8.1f us   fastest %8.1f us\n", Percentile(microseconds, 0.5),
                Percentile(microseconds, 0.9), Percentile(microseconds, 0.0));
    std::printf("posting the 9 characters alone, for comparison\n");
    std::printf("  median %8.1f us   90th percentile %8.1f us   fastest %8.1f us\n", Percentile(posting_only, 0.5),
                Percentile(posting_only, 0.9), Percentile(posting_only, 0.0));
    const double median_ms = Percentile(microseconds, 0.5) / 1000;
    std::printf("[figure] Alt+P to last character, fastest speed: %.2f ms median / <= %.0f ms %s\n", median_ms,
                kTargetMs, median_ms <= kTargetMs ? "met" : "NOT met");
    return 0;
}
