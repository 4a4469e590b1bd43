// The file engine's entry: opens a Jet 4 file for reading and writing, with the
// locks and the rollback journal that keep it whole (docs/durability.md).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/database.h"
#include "jet/storage/database_lock.h"
#include "jet/storage/file_system.h"
#include "jet/table/table_access.h"

namespace jet {

enum class Access { ReadWrite, ReadOnly };

struct OpenOptions {
    Access access = Access::ReadWrite;
    // Off only to measure what durability costs: no journal and no flushes.
    bool durable = true;
    // How long a reader waits for a commit, and a commit for readers.
    std::chrono::milliseconds lock_patience = locks::kPatience;
};

// A writer takes the writer's lock (Busy while another connection writes the file) and
// rolls back a journal that a writer cut off left behind. A reader takes the readers'
// lock, waiting for a commit in progress, and has such a journal rolled back first;
// it fails when the file needs that but cannot be written. A journal the file no
// longer fits (someone else changed it since) is kept aside, not applied; the
// database's openNotes() then say so.
[[nodiscard]] base::Result<std::unique_ptr<Database>> OpenDatabase(FileSystem& files, const std::string& path,
                                                                   std::u16string_view password,
                                                                   const OpenOptions& options = {});

// Writes `contents` as a new database at `path`, created or replaced, under the
// writer's lock, dropping any journal an earlier file there left.
[[nodiscard]] base::Status WriteNewDatabase(FileSystem& files, const std::string& path, ByteView contents);

// `password` is the database password as the connection text gives it (code page 936
// bytes; empty for none). Fails cleanly for a missing, truncated, damaged or non-Jet-4
// file, for a wrong password (PermissionDenied) and, when opened for writing, for a
// file another connection writes (Busy). A file we may not change opens for reading.
// A reader opens beside a writer and sees only what it committed.
base::Result<std::unique_ptr<DatabaseAccess>> OpenDatabaseFile(const std::string& path, const std::string& password,
                                                               Access access = Access::ReadWrite);

}  // namespace jet
