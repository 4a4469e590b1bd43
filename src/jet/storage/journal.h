// The rollback journal beside a database (`<database>-journal`): before a statement
// overwrites committed pages, their old bytes and the old file length go here and are
// flushed; once the database is written and flushed, the journal is made invalid, and
// that is the statement's commit point. A valid journal found later means a statement
// was cut off; rolling it back restores the file as it was before that statement.
// Format and ordering: docs/durability.md.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/file.h"
#include "jet/storage/file_system.h"
#include "jet/format/layout.h"

namespace jet {

std::string JournalPath(const std::string& database_path);

// A committed page as it is on disk (encrypted when the file is).
struct JournalPage {
    std::uint32_t number = 0;
    std::array<std::uint8_t, layout::kPageSize> bytes{};
};

struct JournalContents {
    std::uint64_t old_length = 0;
    std::vector<JournalPage> pages;
};

Bytes EncodeJournal(const JournalContents& contents);
// Nothing unless the bytes are a whole journal whose checksum matches: a torn or
// zeroed journal is no journal.
std::optional<JournalContents> DecodeJournal(ByteView bytes);

// Puts the old pages back, cuts the file to its old length and flushes.
[[nodiscard]] base::Status RestoreDatabase(const JournalContents& contents, File& database);

// The journal file of one writer; the writer holds the database's writer lock for as
// long as this exists. The file is created at the first write and kept (its header
// zeroed) between statements; destruction removes it.
class Journal {
public:
    Journal(FileSystem& files, std::string path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Writes and flushes: after it returns Ok, the database may be overwritten.
    [[nodiscard]] base::Status write(const JournalContents& contents);
    // The commit point: zeroes the header and flushes.
    [[nodiscard]] base::Status invalidate();
    // Undoes a statement whose commit failed after write(): restores the database from
    // the journal just written, then invalidates it.
    [[nodiscard]] base::Status rollBack(File& database);

private:
    FileSystem& files_;
    std::string path_;
    std::unique_ptr<File> file_;
    std::optional<JournalContents> pending_;
};

// What opening finds: no journal (or an invalid one, which it removes), or a valid
// one that it rolls back into `database` and then removes. The caller holds the
// database exclusively.
[[nodiscard]] base::Status RecoverDatabase(FileSystem& files, const std::string& journal_path, File& database);

// Zeroes and removes any journal at `journal_path` without applying it: for a new
// file written where another one was.
[[nodiscard]] base::Status DiscardJournal(FileSystem& files, const std::string& journal_path);

// Whether a valid journal waits beside the database (a reader must not read past it).
[[nodiscard]] base::Result<bool> HasValidJournal(FileSystem& files, const std::string& journal_path);

}  // namespace jet
