// The settings file's bytes through the wide Win32 file functions.
#include <windows.h>

#include <algorithm>

#include "app/profile_settings.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace app {
namespace {

// Far more than any settings file; a larger one is not read into memory.
constexpr LONGLONG kMaxFileBytes = 64ll << 20;
// How long a replacement waits for a reader to let go of the file: at most about a second.
constexpr int kMoveAttempts = 50;
constexpr DWORD kMovePauseMs = 20;

// Reads the last Win32 error itself, so it has to run directly after the failed call, before
// another system call can replace the number.
base::Status Failure(const std::string& what, const std::string& path) {
    return base::Status::IoError(what + " " + path + " (error " + std::to_string(::GetLastError()) + ")");
}

class WinSettingsFiles final : public SettingsFiles {
public:
    // A missing file is a success that holds no string, while an existing empty file gives an
    // empty string. Other open errors become IoError.
    base::Result<std::optional<std::string>> readAll(const std::string& path) override {
        win32::KernelHandle file(::CreateFileW(win32::WideFromUtf8(path).c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::optional<std::string>();
            return Failure("cannot open", path);
        }
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file.get(), &size)) return Failure("cannot measure", path);
        // 64 << 20 is 67108864 bytes, and a file of exactly that size is still read. The check
        // stands before the allocation and also keeps the DWORD cast below in range.
        if (size.QuadPart > kMaxFileBytes) return base::Status::Unsupported(path + " is too large for a settings file");
        std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD read = 0;
            if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
                return Failure("cannot read", path);
            if (read == 0) break;  // shortened meanwhile
            done += read;
        }
        // Cuts off the zeros left unfilled when the file got shorter after it was measured.
        bytes.resize(done);
        return std::optional<std::string>(std::move(bytes));
    }

    // The bytes go to a sibling file first and the target keeps its old content until the rename,
    // so a failed write leaves the settings as they were. Staying in the same folder keeps the
    // rename on one volume.
    base::Status replace(const std::string& path, std::string_view bytes) override {
        const std::wstring target = win32::WideFromUtf8(path);
        const std::wstring fresh = target + L".new";
        base::Status written = writeFlushed(fresh, bytes, path);
        if (written.ok() && !moveOver(fresh, target)) written = Failure("cannot replace", path);
        // Deleting comes after the message is built, since DeleteFileW could change the error
        // number that Failure reads.
        if (!written.ok()) ::DeleteFileW(fresh.c_str());
        return written;
    }

private:
    // Another program reading the file at this moment (a reader that does not share
    // deletion) blocks the rename for as long as it holds the file: a short while.
    static bool moveOver(const std::wstring& fresh, const std::wstring& target) {
        for (int attempt = 0;; ++attempt) {
            if (::MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return true;
            const DWORD error = ::GetLastError();
            // The counter runs from 0 to 50, which gives 51 tries with 50 pauses of 20 ms between
            // them, 1000 ms in total. Errors other than these two end the loop at once.
            if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == kMoveAttempts) return false;
            ::Sleep(kMovePauseMs);
            ::SetLastError(error);
        }
    }

    // The copy is opened without sharing, so its handle must be gone before the rename; being
    // local here, it ends before replace goes on to moveOver. The path argument serves the
    // messages only.
    static base::Status writeFlushed(const std::wstring& name, std::string_view bytes, const std::string& path) {
        win32::KernelHandle file(
            ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return Failure("cannot create the new copy of", path);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
            DWORD written = 0;
            // Zero bytes written counts as a failure, because the loop would otherwise never
            // advance.
            if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                return Failure("cannot write the new copy of", path);
            done += written;
        }
        // The data must be on disk before the rename, or a power cut could leave the target name
        // on incomplete content.
        if (!::FlushFileBuffers(file.get())) return Failure("cannot flush the new copy of", path);
        return base::Status::Ok();
    }
};

}  // namespace

std::unique_ptr<SettingsFiles> SystemSettingsFiles() { return std::make_unique<WinSettingsFiles>(); }

// Members are initialized in the order of their declaration, so own_files_ has to be declared
// before files_, which refers to the object it owns.
ProfileSettings::ProfileSettings(std::string config_file)
    : config_file_(std::move(config_file)), own_files_(SystemSettingsFiles()), files_(*own_files_) {}

}  // namespace app
