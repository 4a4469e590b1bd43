// Where the tests find the Jet 4 sample files; nothing when they are absent.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/status.h"
#include "jet/table/database.h"

namespace jet::testing {

std::optional<std::filesystem::path> FixtureDir();

// The standard output of a shell command; nothing when it cannot run or fails.
std::optional<std::string> RunCommand(const std::string& command);

base::Result<std::unique_ptr<Database>> OpenFixture(const std::string& path, std::u16string_view password);

}  // namespace jet::testing
