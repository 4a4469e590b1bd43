#include "query_panel_driver.h"

#include <commctrl.h>

#include <sstream>
#include <vector>

#include "cards_tool.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;

constexpr UINT kSendTimeoutMs = 10000;

std::string Utf8(const std::wstring& text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                          nullptr);
    return bytes;
}

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

void SetText(HWND window, const std::wstring& text) {
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Memory in another process for a message that carries a pointer.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size) {
        DWORD process_id = 0;
        ::GetWindowThreadProcessId(window, &process_id);
        process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
        if (process_ != nullptr) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_ != nullptr) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr) ::CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
    bool write(const void* bytes) const {
        return address_ != nullptr && ::WriteProcessMemory(process_, address_, bytes, size_, nullptr);
    }

private:
    std::size_t size_;
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

}  // namespace

const std::wstring kEmptyResult = L"-\r\n\r\n-\r\n\r\n-";

std::wstring ResultText(const std::wstring& first, const std::wstring& second, const std::wstring& third) {
    return first + L"\r\n\r\n" + second + L"\r\n\r\n" + third + L"\r\n\r\n";
}

bool AddCard(const RunDirectory& run_directory, const std::string& account, const std::string& grid_rows,
             std::string* report) {
    std::ostringstream out, err;
    const int result = cards::RunCardsTool({"--db", Utf8(run_directory.file(L"orbelsoft1.mdb")), "add", "--type",
                                            "game", "--create-type", "--account", account, "--serial", "1234-5678",
                                            "--grid", grid_rows},
                                           out, err);
    if (report != nullptr) *report = out.str() + err.str();
    return result == cards::kExitOk;
}

bool QueryPanelDriver::selectCard(int row) {
    HWND list = control(ids::超级列表框1);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    RemoteBuffer remote(list, sizeof item);
    if (!remote.write(&item)) return false;
    if (!Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.address())) return false;
    return WaitUntil([&] { return ::IsWindowEnabled(control(ids::按钮2)) && !WindowText(control(ids::密保帐号)).empty(); });
}

bool QueryPanelDriver::query(const std::wstring& first, const std::wstring& second, const std::wstring& third,
                             const std::wstring& expected_result) {
    if (resultText() != kEmptyResult && !clearAnswer()) return false;
    setCoordinates(first, second, third);
    clickButton(ids::按钮2);
    if (!WaitUntil([&] { return resultText() == expected_result; })) return false;
    // The panel moves its focus on by itself 800 ms after the last change of a box; under
    // Wine that brings the program to the front, so let it happen before the test goes on.
    return WaitUntil([&] { return focusedControl() == control(ids::按钮2); });
}

void QueryPanelDriver::setCoordinates(const std::wstring& first, const std::wstring& second,
                                      const std::wstring& third) {
    SetText(control(ids::编辑框4), first);
    SetText(control(ids::编辑框5), second);
    SetText(control(ids::编辑框6), third);
}

HWND QueryPanelDriver::focusedControl() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(main_, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool QueryPanelDriver::bringToFront() const {
    ::SetForegroundWindow(main_);
    return WaitUntil([&] { return ::GetForegroundWindow() == main_; });
}

bool QueryPanelDriver::clearAnswer() {
    clickButton(ids::按钮2);
    return WaitUntil([&] { return resultText() == kEmptyResult; });
}

void QueryPanelDriver::clickButton(ui::main_controls::ControlName button) {
    Send(main_, WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED), reinterpret_cast<LPARAM>(control(button)));
}

void QueryPanelDriver::clickQueryButtonLater() {
    ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::按钮2.id, BN_CLICKED), reinterpret_cast<LPARAM>(control(ids::按钮2)));
}

bool QueryPanelDriver::fullInputTicked() const {
    return Send(control(ids::一键输入选择框), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int QueryPanelDriver::speedIndex() const { return static_cast<int>(Send(control(ids::输入速度列表框), CB_GETCURSEL, 0, 0)); }

void QueryPanelDriver::clickFullInput() {
    Send(control(ids::一键输入选择框), BM_SETCHECK, fullInputTicked() ? BST_UNCHECKED : BST_CHECKED, 0);
    clickButton(ids::一键输入选择框);
}

void QueryPanelDriver::pickSpeed(int index) {
    HWND list = control(ids::输入速度列表框);
    Send(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Send(main_, WM_COMMAND, MAKEWPARAM(ids::输入速度列表框.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

}  // namespace uitest
