#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/profile_text.h"
#include "base/check.h"

// A settings file as anyone may have left it: whatever it holds, a value set in it is
// then found there, and a file read is written back byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto profile = app::profile::DecodeFile(bytes);
    if (!profile.ok()) return 0;
    BASE_CHECK(app::profile::EncodeFile(profile.value()) == bytes);

    (void)app::profile::FindValue(profile->text, "hotkey", "onehot");
    const std::string value = "2010年12月30日9时5分";
    auto changed = app::profile::SetValue(profile->text, "mdb", "baktime", value);
    BASE_CHECK(changed.ok());
    BASE_CHECK(app::profile::FindValue(changed.value(), "mdb", "baktime") == value);
    return 0;
}
