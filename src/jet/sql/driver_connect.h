// The driver-style entry to the engine: takes an ODBC-style connection text, reads
// the keywords the engine needs (DBQ, the database file; PWD, its password; ReadOnly,
// 1 to open for reading beside a writer, 0 or absent for reading and writing) and
// opens the file. It never asks anyone for anything: a missing DBQ, a malformed text,
// a wrong password or a file that cannot be opened all fail with a Status.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "jet/table/open_database.h"
#include "jet/table/table_access.h"

namespace jet {

// Opens a database file with a password (code page 936 bytes, empty for none).
using DatabaseOpener = std::function<base::Result<std::unique_ptr<DatabaseAccess>>(
    const std::string& path, const std::string& password, Access access)>;

// Opens with the file engine.
base::Result<std::unique_ptr<DatabaseAccess>> DriverConnect(std::string_view connection_text);

base::Result<std::unique_ptr<DatabaseAccess>> DriverConnect(std::string_view connection_text,
                                                            const DatabaseOpener& opener);

}  // namespace jet
