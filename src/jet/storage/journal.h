// The rollback journal beside a database (`<database>-journal`): before a statement
// overwrites committed pages, their old and new bytes, the file's length before and
// after and the identity of its header page go here and are flushed; once the database
// is written and flushed, the statement is committed and the journal is made invalid.
// A valid journal found later goes with a statement that was cut off, or with one that
// completed just before the power went: a file holding all of the statement is kept,
// any other state it could have left is rolled back to the file as it was before that
// statement. Format and ordering: docs/durability.md.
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

using PageBytes = std::array<std::uint8_t, layout::kPageSize>;

// A page that existed before the statement, as it is on disk (encrypted when the file
// is) before and after it.
struct JournalPage {
    std::uint32_t number = 0;
    PageBytes before{};
    PageBytes after{};
};

// A page the statement added at the end of the file, as it writes it.
struct AppendedPage {
    std::uint32_t number = 0;
    PageBytes after{};
};

struct JournalContents {
    std::uint64_t old_length = 0;
    std::uint64_t new_length = 0;
    // Checksum of page 0 before the statement: which database the journal belongs to.
    std::uint64_t identity = 0;
    std::vector<JournalPage> pages;
    std::vector<AppendedPage> appended;
    // Written by the engine's first journal format: old pages and old length only, so
    // a change by someone else cannot be told from the statement's own writes.
    bool first_format = false;
};

std::uint64_t PageIdentity(ByteView page0);

Bytes EncodeJournal(const JournalContents& contents);
// Nothing unless the bytes are a whole journal whose checksum matches: a torn or
// zeroed journal is no journal. Reads both formats.
std::optional<JournalContents> DecodeJournal(ByteView bytes);

// Why `database` is in no state the cut-off statement could have left (so someone
// else changed or replaced it since), or nothing when rolling back is right.
[[nodiscard]] base::Result<std::optional<std::string>> ForeignChange(const JournalContents& contents, File& database);

// Puts the old pages back, cuts the file to its old length and flushes.
[[nodiscard]] base::Status RestoreDatabase(const JournalContents& contents, File& database);

// The journal file of one writer; the writer holds the database's writer lock for as
// long as this exists. The file is created at the first write and reused (its header
// zeroed) between statements; destruction flushes the zeroed header and removes it.
class Journal {
public:
    Journal(FileSystem& files, std::string path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Writes and flushes: after it returns Ok, the database may be overwritten.
    [[nodiscard]] base::Status write(const JournalContents& contents);
    // After the database holds the statement and was flushed: zeroes the header for
    // other processes to see, without waiting for the disk. Should the zeros be lost,
    // the journal is found over a file that holds the whole statement and is dropped;
    // they reach the disk with the next statement's journal or when this closes.
    [[nodiscard]] base::Status invalidate();
    // Undoes a statement whose commit failed after write(): restores the database from
    // the journal just written, then invalidates it.
    [[nodiscard]] base::Status rollBack(File& database);

private:
    FileSystem& files_;
    std::string path_;
    std::unique_ptr<File> file_;
    std::optional<JournalContents> pending_;
    // Zeroed by invalidate() but not yet flushed.
    bool zeroed_unflushed_ = false;
};

// What opening did with a journal it found.
struct Recovery {
    // Completed: the file held the whole statement; it was flushed and the journal dropped.
    enum class Outcome { NothingToDo, RolledBack, Completed, KeptAside };
    Outcome outcome = Outcome::NothingToDo;
    // KeptAside: where the journal now is, and why it was not applied.
    std::string kept_path;
    std::string reason;
};

// What opening finds: no journal (or an invalid one, which it removes), or a valid
// one. When the file holds the whole statement, the file is flushed and the journal
// removed; when it is in another state the statement could have left, the journal is
// rolled back into `database` and removed; otherwise the file stays as it is and the
// journal is moved aside (KeptJournalPath), never applied. The caller holds the
// database exclusively.
[[nodiscard]] base::Result<Recovery> RecoverDatabase(FileSystem& files, const std::string& journal_path,
                                                     File& database);

// Where a journal that was not applied is kept: "<journal>-unapplied", then
// "-unapplied-2", ... for the first name not taken.
std::string KeptJournalPath(const std::string& journal_path, int attempt);

// Zeroes and removes any journal at `journal_path` without applying it: for a new
// file written where another one was.
[[nodiscard]] base::Status DiscardJournal(FileSystem& files, const std::string& journal_path);

// Whether a valid journal waits beside the database (a reader must not read past it).
[[nodiscard]] base::Result<bool> HasValidJournal(FileSystem& files, const std::string& journal_path);

}  // namespace jet
