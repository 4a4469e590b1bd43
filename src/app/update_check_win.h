// The update check as the program runs it at start: against the update server of the
// build settings, with the manifest kept in the temporary folder, the embedded update
// sound, message boxes and the shell's "open" for the download address.
#pragma once

#include <string>

namespace app {

// The environment variable TESSARO_UPDATE_SERVER, when set and not empty, stands in for
// the built-in update server (host, or host:port); the tests point the program at a
// local server with it.
inline constexpr wchar_t kUpdateServerVariable[] = L"TESSARO_UPDATE_SERVER";
[[nodiscard]] std::string UpdateServerHost();

// True: start-up goes on. False: a newer version was accepted and its download address
// opened; the caller ends the program.
[[nodiscard]] bool RunUpdateCheck(const std::string& manifest_file);

}  // namespace app
