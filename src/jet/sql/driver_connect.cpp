/*
 * Turns an ODBC-style connection text into an open database: the text is parsed, the path,
 * password and access mode are picked out, and an opener does the rest. The opener is reached only
 * after the text has passed every check here, and its result is returned unchanged.
 */
#include "jet/sql/driver_connect.h"

#include "jet/sql/connection_text.h"
#include "jet/table/open_database.h"

namespace jet {

base::Result<std::unique_ptr<DatabaseAccess>> DriverConnect(std::string_view connection_text) {
    return DriverConnect(connection_text, [](const std::string& path, const std::string& password, Access access) {
        return OpenDatabaseFile(path, password, access);
    });
}

base::Result<std::unique_ptr<DatabaseAccess>> DriverConnect(std::string_view connection_text,
                                                            const DatabaseOpener& opener) {
    BASE_ASSIGN_OR_RETURN(const auto keywords, ParseConnectionText(connection_text));
    const auto path = FindKeyword(keywords, "DBQ");
    // A missing DBQ and an empty one are the same error.
    if (!path || path->empty()) return base::Status::InvalidArgument("connection text names no database file (DBQ)");
    Access access = Access::ReadWrite;
    if (const auto read_only = FindKeyword(keywords, "ReadOnly")) {
        // Compared exactly: " 1" is refused as well, because the parser keeps the blanks of an
        // unbraced value.
        if (*read_only == "1") {
            access = Access::ReadOnly;
        } else if (*read_only != "0") {
            return base::Status::InvalidArgument("ReadOnly must be 0 or 1, not " + *read_only);
        }
    }
    // Other keywords (Driver, DefaultDir, FIL, ...) choose or describe this engine and
    // change nothing here.
    return opener(*path, FindKeyword(keywords, "PWD").value_or(std::string()), access);
}

}  // namespace jet
