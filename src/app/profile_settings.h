// ProfileSettings: AppSettings on a Windows profile file (config.ini) through the
// platform's profile functions. Values are code page 936 texts; the file itself is
// in the system's ANSI code page, created by the system at the first write.
#pragma once

#include <string>

#include "app/app_settings.h"

namespace app {

class ProfileSettings final : public AppSettings {
public:
    explicit ProfileSettings(std::string config_file) : config_file_(std::move(config_file)) {}

    std::string readText(std::string_view section, std::string_view key,
                         std::optional<std::string_view> default_text) override;
    bool writeText(std::string_view section, std::string_view key, std::string_view value) override;

private:
    std::string config_file_;  // UTF-8
};

}  // namespace app
