#include "app/profile_settings.h"

#include "app/profile_text.h"

namespace app {

ProfileSettings::ProfileSettings(std::string config_file, SettingsFiles& files)
    : config_file_(std::move(config_file)), files_(files) {}

ProfileSettings::~ProfileSettings() = default;

std::string ProfileSettings::readText(std::string_view section, std::string_view key,
                                      std::optional<std::string_view> default_text) {
    std::string fallback(default_text.value_or(""));
    auto bytes = files_.readAll(config_file_);
    if (!bytes.ok() || !bytes.value()) return fallback;
    auto profile = profile::DecodeFile(*bytes.value());
    if (!profile.ok()) return fallback;
    return profile::FindValue(profile->text, section, key).value_or(std::move(fallback));
}

bool ProfileSettings::writeText(std::string_view section, std::string_view key, std::string_view value) {
    return write(section, key, value).ok();
}

base::Status ProfileSettings::write(std::string_view section, std::string_view key, std::string_view value) {
    auto bytes = files_.readAll(config_file_);
    if (!bytes.ok()) return bytes.status();
    profile::ProfileText profile;
    if (bytes.value()) {
        auto decoded = profile::DecodeFile(*bytes.value());
        if (!decoded.ok()) return base::Status::Unsupported(config_file_ + ": " + decoded.status().message());
        profile = std::move(decoded).value();
    }
    auto changed = profile::SetValue(profile.text, section, key, value);
    if (!changed.ok()) return changed.status();
    if (bytes.value() && changed.value() == profile.text) return base::Status::Ok();
    profile.text = std::move(changed).value();
    return files_.replace(config_file_, profile::EncodeFile(profile));
}

}  // namespace app
