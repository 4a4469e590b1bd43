/*
 * Opens a database file as its one writer or as one of several readers, and writes new ones, with
 * every step ordered around two locks. A writer takes the writer's lock, recovers from a leftover
 * journal if there is one, and keeps the file. A reader takes the shared readers' lock and, on
 * finding a valid journal, gives it up, becomes a writer just long enough to recover, and starts
 * over. Recovery needs both locks: the caller brings the writer's, Recover takes the readers'
 * exclusively. If it keeps a journal aside, the note travels with the opened database.
 */
#include "jet/table/open_database.h"

#include <optional>

#include "base/codepage936.h"
#include "jet/storage/database_lock.h"
#include "jet/storage/journal.h"

namespace jet {
namespace {

// A reader that finds a journal has it rolled back and looks again; a writer dying
// again and again in between is not worth waiting for.
constexpr int kRecoveryAttempts = 3;

// Tries once without waiting. Only Busy gets a new message; success and other failures pass
// through unchanged.
base::Status TakeWriterLock(File& file, const std::string& path) {
    base::Status locked = file.tryLock(locks::kWriter, LockKind::Exclusive);
    if (locked.code() == base::StatusCode::Busy) {
        return base::Status::Busy(path + " is open for writing in another program");
    }
    return locked;
}

// A journal kept aside instead of applied, as the tools and the program pass it on.
std::optional<OpenNote> NoteOf(const Recovery& recovery, const std::string& path) {
    if (recovery.outcome != Recovery::Outcome::KeptAside) return std::nullopt;
    return OpenNote{path + " was changed by another program after a write to it was cut off (" + recovery.reason +
                        "); the file is left as it is and the write's rollback journal, not applied, is kept as " +
                        recovery.kept_path,
                    recovery.kept_path};
}

// Holding the writer's lock: waits for readers to leave, then rolls back.
base::Result<std::optional<OpenNote>> Recover(FileSystem& files, const std::string& path, File& file,
                                              std::chrono::milliseconds patience) {
    BASE_RETURN_IF_ERROR(locks::Acquire(file, locks::kReaders, LockKind::Exclusive, patience));
    auto recovered = RecoverDatabase(files, JournalPath(path), file);
    // Released before the result is looked at, so a failed recovery does not leave readers shut
    // out.
    file.unlock(locks::kReaders);
    if (!recovered.ok()) return recovered.status();
    return NoteOf(recovered.value(), path);
}

// A failed open passes through untouched and its note is dropped.
base::Result<std::unique_ptr<Database>> WithNote(base::Result<std::unique_ptr<Database>> db,
                                                 const std::optional<OpenNote>& note) {
    if (db.ok() && note) db.value()->addOpenNote(*note);
    return db;
}

base::Result<std::unique_ptr<Database>> OpenWriter(FileSystem& files, const std::string& path,
                                                   std::u16string_view password, const OpenOptions& open) {
    BASE_ASSIGN_OR_RETURN(auto file, files.open(path, OpenMode::ReadWrite));
    // Comes before the look at the journal: while another connection holds this lock, a journal
    // may belong to its statement in progress and must not be rolled back.
    BASE_RETURN_IF_ERROR(TakeWriterLock(*file, path));
    std::optional<OpenNote> note;
    // Asks only whether the file exists, not whether it is valid as a reader does, so recovery
    // here also gets to see torn journals. This happens whether or not `durable` is set.
    if (files.exists(JournalPath(path))) {
        BASE_ASSIGN_OR_RETURN(auto recovered, Recover(files, path, *file, open.lock_patience));
        note = std::move(recovered);
    }
    PagerOptions options;
    options.lock_patience = open.lock_patience;
    if (open.durable) {
        options.journal = std::make_unique<Journal>(files, JournalPath(path));
    } else {
        options.flush = false;
    }
    return WithNote(Database::Open(std::move(file), password, std::move(options)), note);
}

base::Result<std::unique_ptr<Database>> OpenReader(FileSystem& files, const std::string& path,
                                                   std::u16string_view password, std::chrono::milliseconds patience) {
    std::optional<OpenNote> note;
    // Each lap opens the file afresh, since recovery may have changed it. `note` lives outside the
    // loop so that what one lap's recovery reported survives until the open succeeds.
    for (int attempt = 0;; ++attempt) {
        BASE_ASSIGN_OR_RETURN(auto file, files.open(path, OpenMode::ReadOnly));
        // Taken before the journal is checked: a commit waits for readers to leave, so a valid
        // journal seen under this lock is a leftover and not a commit under way.
        base::Status locked = locks::Acquire(*file, locks::kReaders, LockKind::Shared, patience);
        if (locked.code() == base::StatusCode::Busy) return base::Status::Busy(path + " is being written; try again");
        BASE_RETURN_IF_ERROR(locked);
        BASE_ASSIGN_OR_RETURN(auto waiting, HasValidJournal(files, JournalPath(path)));
        // The file moves into the database along with its readers' lock, which therefore lasts as
        // long as the connection.
        if (!waiting) return WithNote(Database::Open(std::move(file), password), note);
        // Attempts 0, 1 and 2 may each recover; a valid journal still there on attempt 3, the
        // fourth look, gives up.
        if (attempt == kRecoveryAttempts) return base::Status::Busy(path + " keeps needing recovery");
        // Recover wants this lock exclusively, and our own shared hold would stand in its way.
        file.reset();  // lets go of the readers' lock
        auto writer = files.open(path, OpenMode::ReadWrite);
        if (!writer.ok()) {
            return base::Status::IoError(path + " was cut off while being written and cannot be repaired here: " +
                                         writer.status().message());
        }
        BASE_RETURN_IF_ERROR(TakeWriterLock(*writer.value(), path));
        BASE_ASSIGN_OR_RETURN(auto recovered, Recover(files, path, *writer.value(), patience));
        // Assigned only when there is something to say, so a later clean recovery does not erase
        // an earlier note.
        if (recovered) note = std::move(recovered);
    }
}

}  // namespace

base::Result<std::unique_ptr<Database>> OpenDatabase(FileSystem& files, const std::string& path,
                                                     std::u16string_view password, const OpenOptions& options) {
    if (options.access == Access::ReadOnly) return OpenReader(files, path, password, options.lock_patience);
    return OpenWriter(files, path, password, options);
}

base::Status WriteNewDatabase(FileSystem& files, const std::string& path, ByteView contents) {
    // Not CreateOrTruncate on an existing file: that would cut it short before its
    // writer's lock is checked.
    BASE_ASSIGN_OR_RETURN(auto file, files.open(path, files.exists(path) ? OpenMode::ReadWrite : OpenMode::CreateOrTruncate));
    BASE_RETURN_IF_ERROR(TakeWriterLock(*file, path));
    BASE_RETURN_IF_ERROR(locks::Acquire(*file, locks::kReaders, LockKind::Exclusive, locks::kPatience));
    // The old journal describes pages of the contents about to be replaced, so it goes before they
    // do; otherwise the next open would find it beside a file it has nothing to do with.
    BASE_RETURN_IF_ERROR(DiscardJournal(files, JournalPath(path)));
    BASE_RETURN_IF_ERROR(file->truncate(0));
    BASE_RETURN_IF_ERROR(file->write(0, std::span<const std::uint8_t>(contents.data(), contents.size())));
    BASE_RETURN_IF_ERROR(file->flush());
    // Flushing covers the file's contents; a newly created file also needs its folder entry to
    // reach the disk.
    return files.syncFolderOf(path);
}

base::Result<std::unique_ptr<DatabaseAccess>> OpenDatabaseFile(const std::string& path, const std::string& password,
                                                               Access access) {
    const std::u16string unicode_password = base::cp936::ToUtf16(password);
    auto db = OpenDatabase(DiskFileSystem(), path, unicode_password, {.access = access});
    // A file we may not change still reads; writes then fail when they commit.
    if (access == Access::ReadWrite && !db.ok() && db.status().code() == base::StatusCode::IoError) {
        db = OpenDatabase(DiskFileSystem(), path, unicode_password, {.access = Access::ReadOnly});
    }
    if (!db.ok()) return db.status();
    return std::unique_ptr<DatabaseAccess>(std::move(db.value()));
}

}  // namespace jet
