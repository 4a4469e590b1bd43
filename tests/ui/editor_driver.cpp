#include "editor_driver.h"

#include <commctrl.h>

#include <sstream>

#include "build_settings.h"
#include "cards_tool.h"
#include "store/card_store.h"
#include "ui/editor/card_editor_ids.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

std::string Utf8FromWideText(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// Memory in another process for one message's argument.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size) {
        DWORD process_id = 0;
        ::GetWindowThreadProcessId(window, &process_id);
        process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
        if (process_) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) ::CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* address() const { return address_; }
    char* at(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
    void write(std::size_t offset, const void* data, std::size_t size) const {
        ::WriteProcessMemory(process_, at(offset), data, size, nullptr);
    }
    void read(std::size_t offset, void* data, std::size_t size) const {
        ::ReadProcessMemory(process_, at(offset), data, size, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

HWND CardList(HWND main_window) { return ::GetDlgItem(main_window, ui::main_controls::超级列表框1.id); }

bool OpenStore(store::CardStore& cards, const std::string& path) {
    return cards.open(path, build_settings::kDatabasePassword);
}

HWND WaitForWindowOfClass(const Program& program, const wchar_t* class_name, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : program.visibleWindows())
                if (ClassName(window) == class_name) found = window;
            return found != nullptr;
        },
        timeout);
    return found;
}

}  // namespace

std::string Utf8(const std::string& gbk) { return Utf8FromWideText(Wide(gbk)); }

CardFile::CardFile(const RunDirectory& run) : path_(Utf8FromWideText(run.file(L"orbelsoft1.mdb"))) {}

bool CardFile::addCard(const std::string& type, const std::string& account, const std::string& serial,
                       const std::string& grid, bool across) {
    std::ostringstream out, err;
    const int result = cards::RunCardsTool({"--db", path_, "add", "--create-type", "--type", Utf8(type), "--account",
                                            Utf8(account), "--serial", Utf8(serial), "--grid", grid, "--orientation",
                                            across ? "across" : "down"},
                                           out, err);
    return result == cards::kExitOk;
}

bool CardFile::setOrientation(const std::string& account, const std::string& orientation) {
    store::CardStore cards;
    if (!OpenStore(cards, path_)) return false;
    auto found = cards.findCardsByAccount(account);
    if (found.empty()) return false;
    found[0].orientation = orientation;
    return cards.updateCard(account, found[0]);
}

bool CardFile::addType(const std::string& type) {
    store::CardStore cards;
    return OpenStore(cards, path_) && cards.insertType(type);
}

bool CardFile::deleteCard(const std::string& account) {
    store::CardStore cards;
    if (!OpenStore(cards, path_)) return false;
    const auto found = cards.findCardsByAccount(account);
    return !found.empty() && found[0].id && cards.deleteCard(*found[0].id);
}

std::vector<store::SecurityCard> CardFile::cards() const {
    store::CardStore cards;
    if (!OpenStore(cards, path_)) return {};
    return cards.loadAllCards();
}

std::vector<std::string> CardFile::types() const {
    store::CardStore cards;
    if (!OpenStore(cards, path_)) return {};
    return cards.loadTypes();
}

std::vector<std::vector<std::wstring>> CardListRows(HWND main_window) {
    HWND list = CardList(main_window);
    const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 3;
    constexpr std::size_t kTextChars = 512;
    RemoteBuffer remote(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    std::vector<std::vector<std::wstring>> table;
    for (int row = 0; row < rows; ++row) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.cchTextMax = kTextChars;
            item.pszText = reinterpret_cast<wchar_t*>(remote.at(sizeof(LVITEMW)));
            remote.write(0, &item, sizeof item);
            const auto length = static_cast<std::size_t>(
                ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.address())));
            std::wstring text(length, L'\0');
            remote.read(sizeof(LVITEMW), text.data(), length * sizeof(wchar_t));
            cells.push_back(text);
        }
        table.push_back(cells);
    }
    return table;
}

void SelectCardListRow(HWND main_window, int row) {
    HWND list = CardList(main_window);
    RemoteBuffer remote(list, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    remote.write(0, &item, sizeof item);
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.address()));
}

bool EmptyStorePanelShown(HWND main_window) {
    return ::IsWindowVisible(::GetDlgItem(main_window, ui::main_controls::外形框1.id)) != 0;
}

void SendCardCommand(HWND main_window, EditorCommand command) {
    using ui::main_controls::CardMenuCommand;
    const int id = static_cast<int>(command == EditorCommand::Add ? CardMenuCommand::Add : CardMenuCommand::Edit);
    ::PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

HWND WaitForEditor(const Program& program, std::chrono::milliseconds timeout) {
    return WaitForWindowOfClass(program, ui::card_editor_ids::kWindowClass, timeout);
}

HWND WaitForInputBox(const Program& program) { return WaitForWindowOfClass(program, L"TessaroInputBox", kDefaultTimeout); }

HWND Control(HWND window, int id) { return ::GetDlgItem(window, id); }

HWND FocusedControl(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}
// WM_GETTEXT, not GetWindowText: only the message reads another process's edit box.
std::wstring ControlText(HWND window, int id) {
    HWND control = Control(window, id);
    const auto length = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void SetControlText(HWND window, int id, const std::wstring& text) {
    ::SendMessageW(Control(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ClickControl(HWND window, int id) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(window, id)));
}

std::vector<std::wstring> ComboEntries(HWND window, int id) {
    HWND combo = Control(window, id);
    std::vector<std::wstring> entries;
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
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

void SelectComboEntry(HWND window, int id, int index) {
    ::SendMessageW(Control(window, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::optional<MessageBoxInfo> AnswerNextBox(const Program& program, int button) {
    auto box = program.waitForMessageBox();
    if (!box) return box;
    AnswerMessageBox(*box, button);
    WaitUntil([&] { return !::IsWindow(box->window); });
    return box;
}

}  // namespace uitest
