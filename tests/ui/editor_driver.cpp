/*
 * Prepares and reads the card database directly, and operates the running program's windows with
 * messages and mouse input. Each CardFile operation that uses the store opens it anew and lets it
 * go on return, so the object itself carries just a path. On the window side, actions that may
 * open a modal box are posted and return at once, to be followed by one of the waiting functions,
 * while texts and combo boxes are handled with sent messages that return after the target has
 * processed them.
 */
#include "editor_driver.h"

#include <commctrl.h>

#include <sstream>

#include "build_settings.h"
#include "cards_tool.h"
#include "store/card_store.h"
#include "ui/editor/card_editor_controls.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

HWND CardList(HWND main_window) { return ::GetDlgItem(main_window, ui::main_controls::超级列表框1.id); }

// Readers open beside the running program; writers only when it has closed the file.
bool OpenStore(store::CardStore& cards, const std::string& path,
               store::AccessMode mode = store::AccessMode::ReadWrite) {
    return cards.open(path, build_settings::kDatabasePassword, mode).ok();
}

}  // namespace

// Goes through UTF-16, since Windows converts code pages to and from it rather than directly
// between each other.
std::string Utf8(const std::string& gbk) { return Utf8FromWide(Wide(gbk)); }

// Works out the path without opening anything, so the database need not exist yet.
CardFile::CardFile(const RunDirectory& run) : path_(Utf8FromWide(run.file(L"orbelsoft1.mdb"))) {}

bool CardFile::addCard(const std::string& type, const std::string& account, const std::string& serial,
                       const std::string& grid, bool across) {
    std::ostringstream out, err;
    // The card tool runs inside this process with its arguments as a list, so no shell quoting is
    // involved. Its output goes to the two local streams and is dropped; the exit code alone
    // decides the result.
    const int result = cardtool::RunCardsTool({"--db", path_, "add", "--create-type", "--type", Utf8(type), "--account",
                                            Utf8(account), "--serial", Utf8(serial), "--grid", grid, "--orientation",
                                            across ? "across" : "down"},
                                           out, err);
    return result == cardtool::kExitOk;
}

bool CardFile::setOrientation(const std::string& account, const std::string& orientation) {
    store::CardStore cards;
    if (!OpenStore(cards, path_)) return false;
    auto found = cards.findCardsByAccount(account);
    // An account without a card is a failure, as is a failed lookup. With several matches, the
    // first one is changed.
    if (!found.ok() || found->empty()) return false;
    found->at(0).orientation = orientation;
    // The whole record goes back with just the orientation replaced.
    return cards.updateCard(found->at(0)).ok();
}

bool CardFile::addType(const std::string& type) {
    store::CardStore cards;
    return OpenStore(cards, path_) && cards.insertType(type).ok();
}

// An empty list can mean an empty database or one that could not be opened or read; types()
// behaves the same way.
std::vector<cards::SecurityCard> CardFile::cards() const {
    store::CardStore cards;
    if (!OpenStore(cards, path_, store::AccessMode::ReadOnly)) return {};
    auto loaded = cards.loadAllCards();
    return loaded.ok() ? std::move(loaded).value() : std::vector<cards::SecurityCard>{};
}

std::vector<std::string> CardFile::types() const {
    store::CardStore cards;
    if (!OpenStore(cards, path_, store::AccessMode::ReadOnly)) return {};
    auto loaded = cards.loadTypes();
    return loaded.ok() ? std::move(loaded).value() : std::vector<std::string>{};
}

std::vector<std::vector<std::wstring>> CardListRows(HWND main_window) { return ListViewRows(CardList(main_window), 3); }

void SelectCardListRow(HWND main_window, int row) { SelectListViewRow(CardList(main_window), row); }

// IsWindowVisible also looks at the parents, so this is false while the main window itself is
// hidden or when the control does not exist.
bool EmptyStorePanelShown(HWND main_window) {
    return ::IsWindowVisible(::GetDlgItem(main_window, ui::main_controls::外形框1.id)) != 0;
}

// Posting returns before the command is handled, so wait for its effect, for instance with
// WaitForEditor.
void SendCardCommand(HWND main_window, EditorCommand command) {
    using ui::main_controls::MenuCommand;
    const int id = static_cast<int>(command == EditorCommand::Add ? MenuCommand::Add : MenuCommand::Edit);
    ::PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

HWND WaitForEditor(const Program& program, std::chrono::milliseconds timeout) {
    return program.waitForWindowOfClass(ui::card_editor_controls::kWindowClass, timeout);
}

HWND WaitForInputBox(const Program& program) { return program.waitForWindowOfClass(L"TessaroInputBox"); }

std::wstring ControlText(HWND window, int id) { return WindowText(Control(window, id)); }

// The system copies WM_SETTEXT strings across processes, so a local pointer works here without a
// RemoteBuffer.
void SetControlText(HWND window, int id, const std::wstring& text) {
    ::SendMessageW(Control(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Builds the notification a button sends its parent: the id in the low word, BN_CLICKED in the
// high word and the button's handle in LPARAM. It goes straight to the parent, so a disabled
// button does not stop it.
void ClickControl(HWND window, int id) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(window, id)));
}

std::vector<std::wstring> ComboEntries(HWND window, int id) {
    HWND combo = Control(window, id);
    std::vector<std::wstring> entries;
    // An error gives -1 and a missing control gives 0; either way the loop does not run and the
    // result is empty.
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // CB_GETLBTEXT writes a terminator that CB_GETLBTEXTLEN does not count, hence one extra
        // place, cut off again by the resize.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        entries.push_back(text);
    }
    return entries;
}

int ComboSelection(HWND window, int id) {
    const auto selected = ::SendMessageW(Control(window, id), CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

// CB_SETCURSEL does not make the combo box send CBN_SELCHANGE, so the program gets no selection
// notice from this call.
void SelectComboEntry(HWND window, int id, int index) {
    ::SendMessageW(Control(window, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MoveMouseTo(HWND control, POINT client_point) {
    ::ClientToScreen(control, &client_point);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute mouse input divides the primary screen into 65536 steps per axis. Adding half the
    // screen width before dividing rounds to the nearest step: x = 960 on a 1920 pixel screen
    // gives 32768. The LL suffix keeps the product in 64 bits.
    move.mi.dx = static_cast<LONG>((client_point.x * 65536LL + ::GetSystemMetrics(SM_CXSCREEN) / 2) /
                                   ::GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = static_cast<LONG>((client_point.y * 65536LL + ::GetSystemMetrics(SM_CYSCREEN) / 2) /
                                   ::GetSystemMetrics(SM_CYSCREEN));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &move, sizeof move);
}

std::optional<MessageBoxInfo> AnswerNextBox(const Program& program, int button) {
    auto box = program.waitForMessageBox();
    // No box within the waiting time returns an empty optional and presses nothing.
    if (!box) return box;
    AnswerMessageBox(*box, button);
    // Waiting for the window to go keeps a following call from finding the same box again.
    WaitUntil([&] { return !::IsWindow(box->window); });
    return box;
}

}  // namespace uitest
