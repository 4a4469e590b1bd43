// ProfileSettings: AppSettings on a Windows profile file such as config.ini, read and
// written by the program itself (profile_text.h) rather than by the system's profile
// functions, which would carry the values through the system's ANSI code page and turn
// Chinese text into "?" under any other. The file holds code page 936 bytes.
//
// A write reads the whole file, changes the one line and puts the new file in the
// place of the old in one step, so an interrupted write leaves the old file whole.
// A file that cannot be read, or whose text is unsupported, is not rewritten: the
// write fails with the reason and the file keeps what it holds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_settings.h"
#include "base/status.h"

namespace app {

// The two file operations the settings need. Paths are UTF-8.
class SettingsFiles {
public:
    virtual ~SettingsFiles() = default;
    // All bytes of the file; none when there is no such file.
    [[nodiscard]] virtual base::Result<std::optional<std::string>> readAll(const std::string& path) = 0;
    // Writes `bytes` beside the file, flushes them and renames them over it; on failure
    // the file is as it was.
    [[nodiscard]] virtual base::Status replace(const std::string& path, std::string_view bytes) = 0;
};

// The files of this system (Win32 only).
std::unique_ptr<SettingsFiles> SystemSettingsFiles();

class ProfileSettings final : public AppSettings {
public:
    // On the system's files.
    explicit ProfileSettings(std::string config_file);
    ProfileSettings(std::string config_file, SettingsFiles& files);
    ~ProfileSettings() override;

    // The value, or the default (empty when none) when the file, the section or the
    // key is missing or the file cannot be read.
    std::string readText(std::string_view section, std::string_view key,
                         std::optional<std::string_view> default_text) override;
    bool writeText(std::string_view section, std::string_view key, std::string_view value) override;
    [[nodiscard]] base::Status write(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string config_file_;  // UTF-8
    std::unique_ptr<SettingsFiles> own_files_;
    SettingsFiles& files_;
};

}  // namespace app
