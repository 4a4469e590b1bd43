// The maintenance over recording fakes of the files, the engine and the store: where
// the bytes end up, in what order the files are touched, and what the store sees.
#include "store/database_maintenance.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "store/testing/fake_maintenance.h"

namespace store {
namespace {

using testing::FakeEngine;
using FakeFiles = testing::FakeMaintenanceFiles;
using testing::kNotADatabase;

constexpr char kDatabase[] = "C:\\run\\orbelsoft1.mdb";
constexpr char kTempFolder[] = "C:\\Temp\\";

// The map keeps its keys sorted, so the result can be compared with a fixed list. The contents are
// dropped, which suits checks that only ask which files are left.
std::vector<std::string> Names(const FakeFiles& files) {
    std::vector<std::string> names;
    for (const auto& [name, content] : files.files) names.push_back(name);
    return names;
}

// Follows one successful compaction from the connection texts to the last removal. The temporary
// name is generated, so the test cuts it out of the target text and then uses it to build the
// expected log.
TEST(DatabaseMaintenance, CompactsThroughATemporaryFileAndRenamesTheCopyOverTheDatabase) {
    FakeFiles files;
    files.files[kDatabase] = "worn";
    FakeEngine engine(files);
    DatabaseMaintenance maintenance(files, engine.function());

    const CompactResult result = maintenance.compactFile(kDatabase, "rdx7364", true);

    EXPECT_EQ(result.outcome, CompactOutcome::Compacted);
    EXPECT_EQ(engine.source_text,
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\run\\orbelsoft1.mdb;Jet OLEDB:Database Password=rdx7364");
    const std::string prefix = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
    const std::string suffix = ";Jet OLEDB:Database Password=rdx7364";
    const std::string& target = engine.target_text;
    // rfind with position 0 can match only at the very start, so this is a "starts with" check. It
    // has to be an ASSERT, because the cutting below counts on the prefix and suffix being there.
    ASSERT_EQ(target.rfind(prefix + kTempFolder, 0), 0u) << target;
    ASSERT_EQ(target.substr(target.size() - suffix.size()), suffix);
    // What lies between the prefix and the password suffix is the bare path. This works without
    // unquoting because the fake temporary folder holds no character that needs quotes.
    const std::string temporary = target.substr(prefix.size(), target.size() - prefix.size() - suffix.size());
    const std::string beside = std::string(kDatabase) + ".replacing";
    // The old file's rollback journal goes before the new file takes its name.
    EXPECT_EQ(files.log, (std::vector<std::string>{"copy " + temporary + " -> " + beside,
                                                   "remove " + std::string(kDatabase) + "-journal",
                                                   "rename " + beside + " -> " + kDatabase, "remove " + temporary}));
    // Only the database name is left: the rename used up the copy beside it, and the final remove
    // took the engine's output.
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kDatabase, "compacted"}}));
}

TEST(DatabaseMaintenance, PasswordsGoWhereTheFlagsSay) {
    // source_flag is what the caller passes as source_has_password; source_has and target_has say
    // whether each connection text must then mention a password.
    struct Case {
        std::string password;
        bool source_flag;
        bool source_has;
        bool target_has;
    };
    // The source follows the flag and the target follows the password itself. With "pw" and false,
    // an unprotected source gets a protected result. With an empty password and true, the source
    // text still carries the keyword, but the target has none.
    for (const Case& c : {Case{"pw", false, false, true}, Case{"", true, true, false}, Case{"", false, false, false}}) {
        FakeFiles files;
        files.files[kDatabase] = "worn";
        FakeEngine engine(files);
        DatabaseMaintenance maintenance(files, engine.function());
        EXPECT_EQ(maintenance.compactFile(kDatabase, c.password, c.source_flag).outcome, CompactOutcome::Compacted);
        EXPECT_EQ(engine.source_text.find("Password") != std::string::npos, c.source_has) << engine.source_text;
        EXPECT_EQ(engine.target_text.find("Password") != std::string::npos, c.target_has) << engine.target_text;
    }
}

TEST(DatabaseMaintenance, TemporaryNamesAreFreshLowerCaseHexInTheTemporaryFolder) {
    FakeFiles files;
    DatabaseMaintenance maintenance(files, nullptr);
    const std::string first = maintenance.temporaryTarget();
    ASSERT_EQ(first.rfind(kTempFolder, 0), 0u);
    const std::string name = first.substr(std::string(kTempFolder).size());
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    // The first character that is not lower-case hex must be the dot of ".tmp". For "1a2b.tmp"
    // that is index 4, which is the size 8 less 4; an upper-case digit would be found earlier and
    // fail the check.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), name.size() - 4) << name;
    // Taken names are skipped.
    files.files[first] = "";
    // The fake tick count stays at 0x1a2b, so this takes the 40 names from 1a2b.tmp to 1a52.tmp. A
    // name built straight from the tick count would collide, and the next call has to move past
    // the whole run.
    for (std::uint32_t n = 0; n < 40; ++n) {
        char hex[16];
        // %x gives lower-case digits without leading zeros, the same form the generated names are
        // checked for above.
        std::snprintf(hex, sizeof hex, "%x", 0x1a2bu + n);
        files.files[std::string(kTempFolder) + hex + ".tmp"] = "";
    }
    const std::string second = maintenance.temporaryTarget();
    EXPECT_FALSE(files.exists(second));
    EXPECT_NE(second, first);
}

TEST(DatabaseMaintenance, AFailureAnywhereLeavesTheDatabaseFileAndNoLeftovers) {
    // Each row breaks one step of the compaction. temp_folder comes last with a default, so only
    // the row without a temporary folder has to name it.
    struct Case {
        const char* what;
        bool engine;
        std::string engine_error;
        bool fail_copy;
        bool fail_rename;
        CompactOutcome outcome;
        std::string temp_folder = kTempFolder;
    };
    const Case cases[] = {
        {"no engine", false, "", false, false, CompactOutcome::NoEngine},
        {"engine error", true, "disk full", false, false, CompactOutcome::EngineFailed},
        {"copy beside fails", true, "", true, false, CompactOutcome::ReplaceFailed},
        {"rename over fails", true, "", false, true, CompactOutcome::ReplaceFailed},
        {"no temporary folder", true, "", false, false, CompactOutcome::EngineFailed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFiles files;
        files.files[kDatabase] = "worn";
        files.temp_folder = c.temp_folder;
        files.fail_copy = c.fail_copy;
        files.fail_rename = c.fail_rename;
        FakeEngine engine(files, c.engine_error);
        // A null function stands for a system without the compaction engine; compactFile must
        // notice it before calling.
        DatabaseMaintenance maintenance(files, c.engine ? engine.function() : nullptr);
        const CompactResult result = maintenance.compactFile(kDatabase, "rdx7364", true);
        EXPECT_EQ(result.outcome, c.outcome);
        // Having no engine is told by the outcome alone. In the other rows, the two replacement
        // failures included, an error text must come back.
        EXPECT_EQ(result.error.empty(), c.outcome == CompactOutcome::NoEngine);
        // The fake engine writes "half" to its target even when it reports an error, so this also
        // proves that partial output is removed. In the rename row the finished copy beside the
        // database has to go as well.
        EXPECT_EQ(Names(files), std::vector<std::string>{kDatabase});
        EXPECT_EQ(files.files[kDatabase], "worn");
    }
}

TEST(DatabaseMaintenance, QuotesPathsAndPasswordsThatWouldEndTheirValue) {
    // Left unquoted, the semicolon would end the password, and the rest would be read as a second
    // Data Source keyword naming another file. The semicolon in the folder name would cut the path
    // short in the same way.
    const std::string password = "a;Data Source=evil";
    EXPECT_EQ(CompactionConnectionText("C:\\x;y\\db.mdb", &password),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\x;y\\db.mdb\";Jet OLEDB:Database Password=\"a;Data "
              "Source=evil\"");
}

// The replacement is copied and not moved, so a backup is still there after it has become the
// database and can be used again.
TEST(DatabaseMaintenance, ReplaceKeepsTheReplacement) {
    FakeFiles files;
    files.files[kDatabase] = "old";
    files.files["C:\\run\\orbelsoft1.mdb.bak"] = "backup";
    DatabaseMaintenance maintenance(files, nullptr);
    EXPECT_TRUE(maintenance.replaceFile("C:\\run\\orbelsoft1.mdb.bak", kDatabase));
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kDatabase, "backup"}, {"C:\\run\\orbelsoft1.mdb.bak", "backup"}}));
}

// ---- Around the program's database ----

constexpr char kBackup[] = "C:\\run\\orbelsoft1.mdb.bak";
// Where a restore sets the current database aside; the file outlives the call only when the cards
// could not be put back.
constexpr char kKept[] = "C:\\run\\orbelsoft1.mdb.previous";
constexpr char kPassword[] = "rdx7364";
using Files = std::map<std::string, std::string>;
using Events = std::vector<std::string>;

// The maintenance of a database holding "cards", with the store's events.
struct ProgramDatabase {
    // Runs after the members below are built, so the file map already exists when the database is
    // put into it.
    ProgramDatabase() { files.files[kDatabase] = "cards"; }

    // The order of these members matters: the engine points to files, the store refers to files
    // and events, and the maintenance refers to all of them. A copy of this struct would still
    // work on the original's members, so each test makes its own.
    FakeFiles files;
    FakeEngine engine{files};
    Events events;
    testing::FakeStore store{files, events, kPassword};
    DatabaseMaintenance maintenance{files, engine.function(), store, {kDatabase, kBackup, kPassword}};
};

TEST(DatabaseMaintenance, BackUpReplacesTheBackupOrKeepsTheOldOneAndSaysWhy) {
    // Each row starts with an old backup in place, so backup_after shows whether it was replaced
    // or survived the failure.
    struct Case {
        const char* what;
        bool database;
        bool fail_copy;
        base::StatusCode code;
        std::string backup_after;
    };
    const Case cases[] = {
        {"copied", true, false, base::StatusCode::Ok, "cards"},
        {"copy fails", true, true, base::StatusCode::IoError, "old backup"},
        {"no database", false, false, base::StatusCode::NotFound, "old backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDatabase program;
        if (!c.database) program.files.files.erase(kDatabase);
        program.files.files[kBackup] = "old backup";
        program.files.fail_copy = c.fail_copy;
        const base::Status status = program.maintenance.backUp();
        EXPECT_EQ(status.code(), c.code);
        // A failure must carry a message and a success must not.
        EXPECT_EQ(status.message().empty(), status.ok());
        EXPECT_EQ(program.files.files[kBackup], c.backup_after);
        // The copy is first written under this name, so a failed copy must not leave it behind.
        EXPECT_EQ(program.files.files.count(std::string(kBackup) + ".replacing"), 0u);
        EXPECT_TRUE(program.events.empty());  // the store stays open
    }
}

TEST(DatabaseMaintenance, DeleteBackupSaysWhenThereIsNoneOrItStays) {
    ProgramDatabase program;
    EXPECT_EQ(program.maintenance.deleteBackup().code(), base::StatusCode::NotFound);
    program.files.files[kBackup] = "backup";
    // removeFile returns nothing, so deleteBackup can learn that the file stayed only by looking
    // for it afterwards. This switch makes the fake keep the file.
    program.files.keep_removed = true;
    EXPECT_EQ(program.maintenance.deleteBackup().code(), base::StatusCode::IoError);
    program.files.keep_removed = false;
    EXPECT_TRUE(program.maintenance.deleteBackup().ok());
    EXPECT_EQ(program.files.files, (Files{{kDatabase, "cards"}}));
}

TEST(DatabaseMaintenance, ARestoreKeepsTheCardsUntilTheRestoredFileOpens) {
    // The defaults describe a restore that works, and each row names only what differs. Designated
    // initializers must follow the order of the members, so a new member has to be placed with the
    // rows in mind.
    struct Case {
        const char* what;
        std::string backup = "old cards";
        bool database = true;
        std::string fail_copy_from = {};
        bool fail_rename = false;
        // -1 never fails. With 1, the first rename works and lowers the count to 0, and the next
        // one fails: the backup gets in, but the cards cannot be put back.
        int fail_renames_after = -1;
        RestoreOutcome outcome = RestoreOutcome::Restored;
        bool reopened = true;
        Events events;
        Files files_after;
    };
    // A second "open" event appears only where the cards were put back after "open failed". In the
    // last row there were no cards to keep, so the outcome stays Restored, the unreadable file
    // stays in place, and the failure shows in reopened alone.
    const Case cases[] = {
        {.what = "restored",
         .events = {"close", "open"},
         .files_after = {{kDatabase, "old cards"}, {kBackup, "old cards"}}},
        {.what = "the current database cannot be kept",
         .fail_copy_from = kDatabase,
         .outcome = RestoreOutcome::NotReplaced,
         .events = {"close", "open"},
         .files_after = {{kDatabase, "cards"}, {kBackup, "old cards"}}},
        {.what = "the database cannot be replaced",
         .fail_rename = true,
         .outcome = RestoreOutcome::NotReplaced,
         .events = {"close", "open"},
         .files_after = {{kDatabase, "cards"}, {kBackup, "old cards"}}},
        {.what = "the backup will not open",
         .backup = kNotADatabase,
         .outcome = RestoreOutcome::BackupUnreadable,
         .events = {"close", "open failed", "open"},
         .files_after = {{kDatabase, "cards"}, {kBackup, kNotADatabase}}},
        {.what = "the cards cannot be put back: their copy stays",
         .backup = kNotADatabase,
         .fail_renames_after = 1,
         .outcome = RestoreOutcome::PreviousKept,
         .events = {"close", "open failed"},
         .files_after = {{kDatabase, kNotADatabase}, {kBackup, kNotADatabase}, {kKept, "cards"}}},
        {.what = "no database before, and the backup will not open",
         .backup = kNotADatabase,
         .database = false,
         .reopened = false,
         .events = {"close", "open failed"},
         .files_after = {{kDatabase, kNotADatabase}, {kBackup, kNotADatabase}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDatabase program;
        if (!c.database) program.files.files.erase(kDatabase);
        program.files.files[kBackup] = c.backup;
        program.files.fail_copy_from = c.fail_copy_from;
        program.files.fail_rename = c.fail_rename;
        program.files.fail_renames_after = c.fail_renames_after;
        const RestoreResult result = program.maintenance.restore();
        EXPECT_EQ(result.outcome, c.outcome);
        // After PreviousKept no further open is tried, and reopened is expected to read as ok
        // although the store is closed. Callers must therefore look at the outcome first.
        EXPECT_EQ(result.reopened.ok(), c.reopened);
        EXPECT_EQ(result.kept_file, c.outcome == RestoreOutcome::PreviousKept ? kKept : "");
        // The log is compared whole, so a missing close, a wrong order or an extra open fails the
        // row.
        EXPECT_EQ(program.events, c.events);
        EXPECT_EQ(program.files.files, c.files_after);
    }
}

TEST(DatabaseMaintenance, CompactClosesTheStoreAndReopensItWhateverTheOutcome) {
    ProgramDatabase program;
    StoreCompaction result = program.maintenance.compact();
    EXPECT_EQ(result.compaction.outcome, CompactOutcome::Compacted);
    EXPECT_TRUE(result.reopened.ok());
    EXPECT_EQ(program.events, (Events{"close", "open"}));
    EXPECT_EQ(program.files.files, (Files{{kDatabase, "compacted"}}));
    EXPECT_EQ(program.engine.source_text,
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\run\\orbelsoft1.mdb;Jet OLEDB:Database Password=rdx7364");

    // An engine whose result the store cannot open: the reason comes back.
    program.events.clear();
    // The function handed to the maintenance reads the fake's fields through a pointer, so
    // changing error here affects the engine already in use.
    program.engine.error = "disk full";
    result = program.maintenance.compact();
    EXPECT_EQ(result.compaction.outcome, CompactOutcome::EngineFailed);
    // The database file is untouched when the engine fails, so the store must come back open.
    EXPECT_TRUE(result.reopened.ok());
    program.engine.error.clear();
    // Lets the fake engine succeed and then spoils its output. The database is the one name left
    // alone, so the damage reaches it only through the replacement, and the store fails on opening
    // the new file.
    const CompactEngine broken = [&](const std::string& source, const std::string& target) {
        const std::string error = program.engine.function()(source, target);
        for (auto& [name, content] : program.files.files)
            if (name != kDatabase) content = kNotADatabase;
        return error;
    };
    DatabaseMaintenance breaking(program.files, broken, program.store, {kDatabase, kBackup, kPassword});
    program.events.clear();
    result = breaking.compact();
    // The two results are independent: the compaction counts as done even though the store could
    // not open what it produced.
    EXPECT_EQ(result.compaction.outcome, CompactOutcome::Compacted);
    EXPECT_EQ(result.reopened.message(), "not a database");
    EXPECT_EQ(program.events, (Events{"close", "open failed"}));
}

// The journal must go even when no database lies beside it, since a file created later under that
// name would otherwise meet the old pages.
TEST(DatabaseMaintenance, TheJournalOfAVanishedDatabaseGoes) {
    FakeFiles files;
    files.files[std::string(kDatabase) + "-journal"] = "old pages";
    DiscardJournal(files, kDatabase);
    EXPECT_TRUE(files.files.empty());
}

}  // namespace
}  // namespace store
