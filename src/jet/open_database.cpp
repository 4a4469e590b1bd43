#include "jet/open_database.h"

namespace jet {

// Placeholder until the file engine can open files.
base::Result<std::unique_ptr<DatabaseAccess>> OpenDatabaseFile(const std::string& path, const std::string&) {
    return base::Status::Unsupported("no file engine yet: " + path);
}

}  // namespace jet
