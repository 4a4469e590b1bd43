/*
 * Reads and writes single settings by loading the whole profile file each time; nothing is cached
 * between calls. Reading turns a failure into the default, while write() returns it as a status,
 * which writeText() reduces to a bool. Both paths decode the bytes to code page 936 text first,
 * and write() encodes the result in the form the file was read in.
 */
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
    BASE_ASSIGN_OR_RETURN(auto bytes, files_.readAll(config_file_));
    profile::ProfileText profile;
    if (bytes) {
        auto decoded = profile::DecodeFile(*bytes);
        // The path is put in front so that the message names the file; DecodeFile sees only its
        // bytes.
        if (!decoded.ok()) return base::Status::Unsupported(config_file_ + ": " + decoded.status().message());
        profile = std::move(decoded).value();
    }
    BASE_ASSIGN_OR_RETURN(auto changed, profile::SetValue(profile.text, section, key, value));
    if (bytes && changed == profile.text) return base::Status::Ok();
    profile.text = std::move(changed);
    return files_.replace(config_file_, profile::EncodeFile(profile));
}

}  // namespace app
