#include "jet/open_database.h"

#include "jet/database.h"

namespace jet {

base::Result<std::unique_ptr<DatabaseAccess>> OpenDatabaseFile(const std::string& path, const std::string& password) {
    auto file = OpenDiskFile(path, OpenMode::ReadWrite);
    if (!file.ok()) return file.status();
    // Passwords are compared unit by unit; the code page 936 bytes of an ASCII
    // password are its UTF-16 units.
    std::u16string wide;
    for (unsigned char c : password) {
        if (c >= 0x80) return base::Status::Unsupported("non-ASCII database passwords are not supported yet");
        wide.push_back(c);
    }
    auto db = Database::Open(std::move(file.value()), wide);
    if (!db.ok()) return db.status();
    return std::unique_ptr<DatabaseAccess>(std::move(db.value()));
}

}  // namespace jet
