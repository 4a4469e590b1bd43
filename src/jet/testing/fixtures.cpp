/*
 * Runs shell commands for their output, locates the sample directory named at build time, and
 * opens sample databases read-only.
 */
#include "jet/testing/fixtures.h"

#include <cstdio>

namespace jet::testing {

std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[65536];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // A non-zero exit status discards the output already read, so a caller never takes a failed
    // command's partial output for a result.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

std::optional<std::filesystem::path> FixtureDir() {
#ifdef TESSARO_JET_FIXTURES
    std::filesystem::path dir(TESSARO_JET_FIXTURES);
    std::error_code ec;
    // With the error code passed, a missing directory gives false instead of throwing.
    if (std::filesystem::is_directory(dir, ec)) return dir;
#endif
    return std::nullopt;
}

base::Result<std::unique_ptr<Database>> OpenFixture(const std::string& path, std::u16string_view password) {
    BASE_ASSIGN_OR_RETURN(auto file, OpenDiskFile(path, OpenMode::ReadOnly));
    return Database::Open(std::move(file), password);
}

}  // namespace jet::testing
