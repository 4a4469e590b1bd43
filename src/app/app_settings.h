// AppSettings: the settings file config.ini in the run directory (ProfileSettings).
// Values are code page 936 texts. A missing file, section or key
// gives the default; writes create what they need, and their failure is only reported
// to the caller (which, by design, does not tell the user).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Keys of config.ini.
namespace settings_keys {
inline constexpr std::string_view kHotkeySection = "hotkey";
inline constexpr std::string_view kFullInput = "onehot";
inline constexpr std::string_view kTypingSpeed = "onehotspeed";
inline constexpr std::string_view kDatabaseSection = "mdb";
inline constexpr std::string_view kBackupTime = "baktime";
inline constexpr std::string_view kAutoBackup = "bakauto";
}  // namespace settings_keys

class AppSettings {
public:
    virtual ~AppSettings() = default;
    virtual std::string readText(std::string_view section, std::string_view key,
                                 std::optional<std::string_view> default_text) = 0;
    virtual bool writeText(std::string_view section, std::string_view key, std::string_view value) = 0;
};

}  // namespace app
