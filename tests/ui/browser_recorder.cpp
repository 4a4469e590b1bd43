/*
 * Swaps the current user's Wine browser command for a shell script and reads back the argument
 * that script records. The constructor writes the script, saves the old registry value and
 * installs the new one; the destructor undoes this through the same open key. Waiting polls the
 * run folder, which is held by reference and must outlive the recorder.
 */
#include "browser_recorder.h"

namespace uitest {
namespace {

constexpr wchar_t kKey[] = L"Software\\Wine\\WineBrowser";
constexpr wchar_t kValue[] = L"Browsers";
constexpr wchar_t kCallFile[] = L"browser-call.txt";

std::string UnixPath(const std::wstring& windows_path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    auto to_unix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    // Wine's kernel32 exports this converter and Windows' own does not; the empty result makes
    // available() false.
    if (!to_unix) return {};
    char* unix_path = to_unix(windows_path.c_str());
    const std::string path = unix_path ? unix_path : "";
    ::HeapFree(::GetProcessHeap(), 0, unix_path);
    return path;
}

}  // namespace

BrowserRecorder::BrowserRecorder(const RunDirectory& folder) : folder_(folder) {
    // printf '%s' adds no newline, so the file holds exactly the address passed.
    folder.writeFile(L"browser.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/browser-call.txt\"\n");
    const std::string script = UnixPath(folder.file(L"browser.sh"));
    available_ = !script.empty();
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    key_ = key;
    DWORD size = 0;
    // The first query yields only type and size; the second fills the buffer.
    if (::RegQueryValueExW(key_, kValue, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        saved_.resize(size);
        had_value_ = ::RegQueryValueExW(key_, kValue, nullptr, &type_, saved_.data(), &size) == ERROR_SUCCESS;
    }
    const std::wstring command = L"/bin/sh \"" + Wide(script) + L"\"";
    ::RegSetValueExW(key_, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

BrowserRecorder::~BrowserRecorder() {
    if (had_value_)
        ::RegSetValueExW(key_, kValue, 0, type_, saved_.data(), static_cast<DWORD>(saved_.size()));
    else
        ::RegDeleteValueW(key_, kValue);
    ::RegCloseKey(key_);
}

std::optional<std::string> BrowserRecorder::waitForCall() const {
    if (!WaitUntil([&] { return called(); })) return std::nullopt;
    std::string call;
    // The shell's redirection creates the file before printf fills it, so existence alone could
    // yield an empty address.
    WaitUntil([&] { return !(call = folder_.readFile(kCallFile)).empty(); });
    return call;
}

bool BrowserRecorder::called() const { return folder_.exists(kCallFile); }

}  // namespace uitest
