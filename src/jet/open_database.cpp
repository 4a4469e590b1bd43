#include "jet/open_database.h"

#include "base/codepage936.h"
#include "jet/database.h"

namespace jet {

base::Result<std::unique_ptr<DatabaseAccess>> OpenDatabaseFile(const std::string& path, const std::string& password) {
    auto file = OpenDiskFile(path, OpenMode::ReadWrite);
    // A file we may not change still reads; writes then fail when they commit.
    if (!file.ok()) file = OpenDiskFile(path, OpenMode::ReadOnly);
    if (!file.ok()) return file.status();
    auto db = Database::Open(std::move(file.value()), base::cp936::ToUtf16(password));
    if (!db.ok()) return db.status();
    return std::unique_ptr<DatabaseAccess>(std::move(db.value()));
}

}  // namespace jet
