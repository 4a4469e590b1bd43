// The card list with 10,000 stored cards: a reload (the ID, type and account of every
// card read from the database file and put into the list view) against filling the
// same list view with 10,000 ready-made rows, the floor the platform's list control
// sets. Then the time from a changed row to a filled query panel (the card read by its
// account and unscrambled).
// The panels and controls are the program's own, on a window of the main window's
// design. Usage: card_list_bench.exe CARDS.mdb [PASSWORD]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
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

struct Host final : win32::Window {};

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

// Median of several runs, in milliseconds; the list is painted between runs.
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: card_list_bench CARDS.mdb [PASSWORD]\n");
        return 2;
    }
    const std::string path = win32::Utf8FromWide(argv[1]);
    const std::string password = argc > 2 ? win32::GbkFromWide(argv[2]) : std::string(build_settings::kDatabasePassword);
    INITCOMMONCONTROLSEX common{sizeof common, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    ::InitCommonControlsEx(&common);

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

    // The floor: the same rows, already as the list control's own texts.
    std::vector<std::array<std::wstring, 3>> ready;
    for (const store::CardSummary& card : store.loadCardSummaries().value()) {
        ready.push_back({std::to_wstring(card.id), win32::WideFromGbk(card.type), win32::WideFromGbk(card.account)});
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
    const double reload_ms = MedianMs([&] { cards.reload(); });
    const double load_ms = MedianMs([&] { (void)store.loadCardSummaries(); });
    const int rows = ListView_GetItemCount(list);

    // A row in the middle of the list, then the last one (its card is read last).
    std::vector<double> select_ms;
    for (int row : {rows / 2, rows - 1}) {
        select_ms.push_back(MedianMs([&] {
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            query.onCardSelected(cards.currentRow());
        }));
    }

    std::printf("cards in the list:                 %d\n", rows);
    std::printf("ready-made rows into the list:     %8.1f ms (median of %d)\n", floor_ms, kRuns);
    std::printf("CardListPanel::reload:             %8.1f ms\n", reload_ms);
    std::printf("  of which CardStore::loadCardSummaries: %.1f ms\n", load_ms);
    std::printf("reload / floor:                    %8.2f (target at most 1.5)\n", reload_ms / floor_ms);
    std::printf("row selected to filled panel:      %8.1f ms (middle row), %.1f ms (last row)\n", select_ms[0],
                select_ms[1]);
    return 0;
}
