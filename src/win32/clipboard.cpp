/*
 * Puts text on the clipboard as Unicode, filling a movable memory block before the clipboard is
 * opened.
 */
#include "win32/clipboard.h"

#include <cstring>
#include <string>

#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace win32 {
namespace {

struct ClipboardScope {
    bool open;
    explicit ClipboardScope(HWND owner) : open(::OpenClipboard(owner) != FALSE) {}
    ~ClipboardScope() {
        if (open) ::CloseClipboard();
    }
};

}  // namespace

bool SetClipboardText(HWND owner, std::string_view gbk_text) {
    const std::wstring text = WideFromGbk(gbk_text);
    // Counts the terminating null that CF_UNICODETEXT needs: three characters take 8 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* target = ::GlobalLock(memory.get());
    if (!target) return false;
    std::memcpy(target, text.c_str(), bytes);
    ::GlobalUnlock(memory.get());
    ClipboardScope clipboard(owner);
    // The system takes the block only if SetClipboardData succeeds; failing after EmptyClipboard,
    // the old content is already gone.
    if (!clipboard.open || !::EmptyClipboard() || !::SetClipboardData(CF_UNICODETEXT, memory.get())) return false;
    memory.release();  // the clipboard owns it now
    return true;
}

}  // namespace win32
