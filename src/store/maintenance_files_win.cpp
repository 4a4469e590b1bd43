// The maintenance's file operations through the wide Win32 file functions.
#include <windows.h>

#include "store/database_maintenance.h"
#include "win32/files.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace store {
namespace {

using win32::WideFromUtf8;

class WinMaintenanceFiles final : public MaintenanceFiles {
public:
    std::string tempFolder() override {
        wchar_t buffer[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
        // On success the length leaves out the terminating null; a larger value is the size
        // needed, and the buffer then holds no path. The system ends the path with a backslash.
        if (length == 0 || length > MAX_PATH) return {};
        return win32::Utf8FromWide(std::wstring_view(buffer, length));
    }

    std::uint32_t tickCount() override { return ::GetTickCount(); }

    bool exists(const std::string& path) override {
        // Folders have attributes too, so they also count as existing.
        return ::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::optional<std::uint64_t> fileSize(const std::string& path) override { return win32::FileSize(path); }

    bool copyAndFlush(const std::string& from, const std::string& to) override {
        const std::wstring target = WideFromUtf8(to);
        // FALSE lets the copy overwrite an existing target.
        if (!::CopyFileW(WideFromUtf8(from).c_str(), target.c_str(), FALSE)) return false;
        // CopyFileW does not promise that the bytes are on the disk, and FlushFileBuffers needs a
        // handle with write access, so the finished copy is opened again.
        win32::KernelHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        return file && ::FlushFileBuffers(file.get());
    }

    bool renameOver(const std::string& from, const std::string& to) override {
        // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a
        // copy and a delete, so the replacement stays one step.
        return ::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    void removeFile(const std::string& path) override { (void)::DeleteFileW(WideFromUtf8(path).c_str()); }
};

}  // namespace

std::unique_ptr<MaintenanceFiles> SystemMaintenanceFiles() { return std::make_unique<WinMaintenanceFiles>(); }

}  // namespace store
