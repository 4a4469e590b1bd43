// The card list. For each card file: a reload (where every card lies and its ID read
// from the database file, the list told their number, and the visible rows drawn with
// the type and account read for them alone), with the parts it is made of,
// and the time from a changed row to a filled query panel (the card read by its account
// and unscrambled). For 10,000 cards the reload is set against filling a list that
// holds its own texts with 10,000 ready-made rows; for 100,000 cards the reload's time
// and the memory the process gains by it, against what the cards' summaries take.
// The panels and controls are the program's own, on a window of the main window's
// design. Usage: card_list_bench.exe CARDS.mdb [PASSWORD]; one file per process, so
// that no file's run finds the heap another one left behind.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "lookup/auto_typer.h"
#include "store/card_store.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/main_controls.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/query_panel.h"
#include "ui/main/screen_keyboard.h"
#include "ui/main/testing/quiet_fakes.h"
#include "ui/main/win_control_surface.h"
#include "win32/dialog_focus.h"
#include "win32/program_font.h"
#include "win32/wide_text.h"
#include "win32/window.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace ids = ui::main_controls;

constexpr int kRuns = 7;
constexpr double kFloorRatioTarget = 1.5;
constexpr double kReloadTargetMs = 100;
constexpr double kMiB = 1024.0 * 1024.0;

// Answers the list's questions about its rows, as the main window does.
struct Host final : win32::Window {
    ui::WinControlSurface* surface = nullptr;
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_NOTIFY && surface) {
            if (LRESULT answer = 0; surface->answerRowRequest(*reinterpret_cast<NMHDR*>(lparam), answer)) return answer;
        }
        return Window::handleMessage(message, wparam, lparam);
    }
};

class NoDialogs final : public ui::UserDialogs {
public:
    void showError(std::string_view text) override { std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data()); }
    void showInformation(std::string_view) override {}
    void showPlain(std::string_view) override {}
    bool askYesNo(std::string_view) override { return false; }
    void copyToClipboard(std::string_view) override {}
};

void PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

// Median of several runs, in milliseconds; the window is painted between runs.
double MedianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        PumpMessages();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The working set: Wine leaves the private-bytes counter without a value.
double ProcessBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize);
}

// What the cards' summaries take as the store's CardSummary values: the values
// themselves and the heap text of every string too long to live inside its string.
double SummaryBytes(const store::CardSummaryList& cards) {
    constexpr std::size_t kInPlace = 15;
    auto heap = [](std::string_view text) { return text.size() > kInPlace ? text.size() + 1 : 0; };
    double bytes = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const store::CardSummaryView card = cards[i];
        bytes += static_cast<double>(sizeof(store::CardSummary) + heap(card.type) + heap(card.account));
    }
    return bytes;
}

const char* Met(bool met) { return met ? "met" : "NOT met"; }

std::string Thousands(std::size_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// A list that holds its own texts, filled with ready-made rows: the floor the platform's
// list control set before the list held only its number of rows.
double ReadyMadeRowsMs(HWND host, store::CardStore& store) {
    static constexpr win32::ControlSpec kFloorList[] = {
        {"ready-made rows", win32::ControlKind::ListView, "", 15, 72, 284, 256}};
    win32::Controls floor = win32::BuildControls(host, kFloorList, win32::ProgramFont());
    HWND list = floor["ready-made rows"];
    for (int column = 0; column < 3; ++column) {
        LVCOLUMNW header{};
        header.mask = LVCF_WIDTH;
        header.cx = 100;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
    }
    std::vector<std::array<std::wstring, 3>> ready;
    const store::CardSummaryList cards = store.loadCardSummaries().value();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        ready.push_back({std::to_wstring(cards[i].id), win32::WideFromGbk(cards[i].type),
                         win32::WideFromGbk(cards[i].account)});
    }
    const double floor_ms = MedianMs([&] {
        ListView_DeleteAllItems(list);
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(list, LVM_SETITEMCOUNT, ready.size(), LVSICF_NOINVALIDATEALL);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        for (std::size_t row = 0; row < ready.size(); ++row) {
            item.iItem = static_cast<int>(row);
            for (int column = 0; column < 3; ++column) {
                item.iSubItem = column;
                item.pszText = ready[row][static_cast<std::size_t>(column)].data();
                const UINT message = column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW;
                ::SendMessageW(list, message, column == 0 ? 0 : row, reinterpret_cast<LPARAM>(&item));
            }
        }
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    });
    ::DestroyWindow(list);
    PumpMessages();
    return floor_ms;
}

int MeasureFile(const std::string& path, const std::string& password) {
    store::CardStore store;
    if (!store.open(path, password).ok()) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    Host host;
    if (!host.create({L"CardListBench", "card list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 512, 487})) return 1;
    win32::Controls controls = win32::BuildControls(host.hwnd(), ui::MainWindowControls(), win32::ProgramFont());
    win32::DialogFocus focus;
    focus.start(host.hwnd(), controls[ids::超级列表框1]);
    ui::WinControlSurface surface(controls, focus);
    host.surface = &surface;
    HWND list = controls[ids::超级列表框1];
    for (int column = 0; column < 3; ++column) {
        LVCOLUMNW header{};
        header.mask = LVCF_WIDTH;
        header.cx = 100;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
    }
    NoDialogs dialogs;
    ui::testing::NoTyping typing;
    lookup::AutoTyper typer(typing, typing);
    ui::ScreenKeyboard keyboard(surface);
    ui::CardListPanel cards(surface, store, dialogs);
    ui::QueryPanel query(surface, store, dialogs, typer, keyboard);
    PumpMessages();

    // Before the first reload: what the process gains from here on is the list's.
    const double memory_before = ProcessBytes();
    const double reload_ms = MedianMs([&] {
        cards.reload();
        ::UpdateWindow(list);
    });
    const double memory_gained = ProcessBytes() - memory_before;
    const double load_ms = MedianMs([&] { (void)store.listAllCards(); });
    const double tell_ms = MedianMs([&] { surface.showRows(ids::超级列表框1, cards); });
    const double draw_ms = MedianMs([&] {
        ::InvalidateRect(list, nullptr, TRUE);
        ::UpdateWindow(list);
    });
    const int rows = ListView_GetItemCount(list);
    const std::string count = Thousands(static_cast<std::size_t>(rows));

    // A row in the middle of the list, then the last one (its card is read last).
    std::vector<double> select_ms;
    for (int row : {rows / 2, rows - 1}) {
        select_ms.push_back(MedianMs([&] {
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            query.onCardSelected(cards.currentRow());
        }));
    }

    std::printf("cards in the list:                 %d\n", rows);
    std::printf("CardListPanel::reload, drawn:      %8.1f ms (median of %d)\n", reload_ms, kRuns);
    std::printf("  of which CardStore::listAllCards:        %8.1f ms\n", load_ms);
    std::printf("  of which the list control told its rows: %8.1f ms\n", tell_ms);
    std::printf("  of which the visible rows drawn:         %8.1f ms\n", draw_ms);
    std::printf("row selected to filled panel:      %8.1f ms (middle row), %.1f ms (last row)\n", select_ms[0],
                select_ms[1]);
    if (rows >= 100000) {
        const double summaries = SummaryBytes(store.loadCardSummaries().value());
        std::printf("[figure] card list reload, %s cards: %.1f ms / <= %.0f ms %s\n", count.c_str(), reload_ms,
                    kReloadTargetMs, Met(reload_ms <= kReloadTargetMs));
        std::printf("[figure] card list memory, %s cards: +%.1f MiB against %.1f MiB of card summaries / less %s\n",
                    count.c_str(), memory_gained / kMiB, summaries / kMiB, Met(memory_gained < summaries));
    } else {
        const double floor_ms = ReadyMadeRowsMs(host.hwnd(), store);
        std::printf("ready-made rows into a list:       %8.1f ms\n", floor_ms);
        std::printf("[figure] card list reload against ready-made rows, %s cards: %.2f / <= %.1f %s\n", count.c_str(),
                    reload_ms / floor_ms, kFloorRatioTarget, Met(reload_ms / floor_ms <= kFloorRatioTarget));
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: card_list_bench CARDS.mdb [PASSWORD]\n");
        return 2;
    }
    const std::string password = argc > 2 ? win32::GbkFromWide(argv[2]) : std::string(build_settings::kDatabasePassword);
    INITCOMMONCONTROLSEX common{sizeof common, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    ::InitCommonControlsEx(&common);
    return MeasureFile(win32::Utf8FromWide(argv[1]), password);
}
