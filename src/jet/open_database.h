// The file engine's entry: opens a Jet 4 file for reading and writing.
#pragma once

#include <memory>
#include <string>

#include "base/status.h"
#include "jet/table_access.h"

namespace jet {

// `password` is the database password as the connection text gives it (code page 936
// bytes; empty for none). Fails cleanly for a missing, truncated, damaged or non-Jet-4
// file and for a wrong password.
base::Result<std::unique_ptr<DatabaseAccess>> OpenDatabaseFile(const std::string& path, const std::string& password);

}  // namespace jet
