// Files Access made, read and written by our engine and read back by the independent
// readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "base/utf8.h"
#include "csv_dump.h"
#include "interop_fixture.h"
#include "jet/format/layout.h"
#include "jet/table/table.h"
#include "jet/sql/statement_executor.h"
#include "jet/testing/fixtures.h"
#include "jet/testing/rules_file.h"
#include "jet/tools/check.h"

namespace interop {
namespace {

using jet::testing::RunCommand;

// Files made by Access read exactly as mdb-reader reads them (texts, numbers, dates,
// binary data, moved and deleted rows).
TEST_F(Interop, AccessSamplesReadTheSameInMdbReader) {
    const auto dir = jet::testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    if (!HaveMdbReader()) GTEST_SKIP() << "mdb-reader not installed (npm ci in tests/interop)";
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
        if (entry.path().extension() != ".mdb") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto db = jet::testing::OpenFixture(entry.path().string(), u"password");
        ASSERT_TRUE(db.ok()) << db.status().message();
        auto tables = db.value()->userTables();
        ASSERT_TRUE(tables.ok());
        for (const auto& t : tables.value()) {
            const std::string name = base::utf8::FromUtf16(t.name);
            SCOPED_TRACE(name);
            auto table = db.value()->tableAt(t.tdef_page());
            ASSERT_TRUE(table.ok());
            std::ostringstream ours;
            ASSERT_TRUE(jetdb::DumpCsv(*table.value(), ours).ok());
            auto theirs = RunCommand("node '" + std::string(INTEROP_DIR) + "/read_mdb.mjs' '" + entry.path().string() +
                                     "' '" + name + "' password");
            ASSERT_TRUE(theirs.has_value());
            CompareRecords(ours.str(), *theirs);
        }
    }
}

// Access leaves the recorded row count of its own tables stale; `jetdb check` notes
// that and passes, while the same in a user table is damage and fails.
TEST_F(Interop, CheckNotesStaleSystemCountsButFailsDamage) {
    const auto dir = jet::testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    const std::string path = (dir_ / "counts.mdb").string();
    const struct {
        const char* table;
        const char* said;
        const char* exit;
    } cases[] = {
        {"MSysACEs", "note: table MSysACEs: holds ", "exit 0"},
        {"TableIgnoreNulls1", "table TableIgnoreNulls1: holds ", "exit 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        std::filesystem::copy_file(*dir / "testIndexPropertiesV2000.mdb", path,
                                   std::filesystem::copy_options::overwrite_existing);
        std::uint32_t tdef = 0;
        {
            auto db = jet::testing::OpenFixture(path, u"");
            ASSERT_TRUE(db.ok());
            for (const auto& entry : db.value()->catalog().value()) {
                if (base::utf8::FromUtf16(entry.name) == c.table) tdef = entry.tdef_page();
            }
        }
        ASSERT_NE(tdef, 0u);
        // Three rows fewer than the table holds.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const auto at = static_cast<std::streamoff>(tdef) * jet::layout::kPageSize + jet::layout::tdef::kRowCount;
        std::uint8_t count[4];
        file.seekg(at);
        file.read(reinterpret_cast<char*>(count), 4);
        count[0] = static_cast<std::uint8_t>(count[0] - 3);
        file.seekp(at);
        file.write(reinterpret_cast<const char*>(count), 4);
        file.close();
        const auto said = RunCommand(std::string(JETDB_PATH) + " '" + path + "' check; echo \"exit $?\"");
        ASSERT_TRUE(said);
        EXPECT_NE(said->find(c.said), std::string::npos) << *said;
        EXPECT_NE(said->find(c.exit), std::string::npos) << *said;
    }
}

// Writes into files Access made: in every table of every sample, rows inserted (with
// memos and OLE values long enough for page chains), one grown and one deleted, each
// its own statement. Each statement either happens or is refused (an index whose keys
// the engine cannot build) leaving the file byte for byte as it was. Afterwards the
// file passes the check if it passed before, both readers report exactly our rows,
// and every other table reads as before.
class AccessWrites : public Interop {
protected:
    static std::map<std::string, std::string> DumpAll(jet::Database& db) {
        std::map<std::string, std::string> dumps;
        auto tables = db.userTables();
        EXPECT_TRUE(tables.ok());
        for (const auto& t : tables.value()) {
            auto table = db.tableAt(t.tdef_page());
            std::ostringstream csv;
            if (!table.ok() || !jetdb::DumpCsv(*table.value(), csv).ok()) csv << "unreadable";
            dumps[base::utf8::FromUtf16(t.name)] = csv.str();
        }
        return dumps;
    }

    static jet::Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return jet::Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // A value of every column's type that no unique index holds yet.
    static Values NewRow(const std::vector<jet::ColumnInfo>& columns, int serial) {
        Values row(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const jet::ColumnInfo& c = columns[i];
            const std::int64_t n = 7000 + serial * 10 + static_cast<std::int64_t>(i);
            const std::string label = "w" + std::to_string(n);
            switch (c.type) {
                case jet::ColumnType::Boolean: row[i] = jet::Value(serial % 2 == 0); break;
                case jet::ColumnType::Byte: row[i] = jet::Value(std::int64_t{200 + serial}); break;
                case jet::ColumnType::Integer:
                case jet::ColumnType::Long:
                    if (!c.auto_number) row[i] = jet::Value(n);
                    break;
                case jet::ColumnType::Currency:
                case jet::ColumnType::Single:
                case jet::ColumnType::Double: row[i] = jet::Value(static_cast<double>(n) + 0.5); break;
                case jet::ColumnType::DateTime: row[i] = jet::Value(40000.25 + static_cast<double>(n)); break;
                case jet::ColumnType::Text: {
                    std::u16string text(label.begin(), label.end());
                    row[i] = jet::Value(text.substr(0, c.max_length ? c.max_length : text.size()));
                    break;
                }
                case jet::ColumnType::Memo: row[i] = jet::Value(std::u16string(5000 + serial, u'm')); break;
                case jet::ColumnType::Binary:
                    row[i] = jet::Value(jet::Bytes(std::min<std::size_t>(c.max_length ? c.max_length : 8, 8), 0xB1));
                    break;
                case jet::ColumnType::Ole: row[i] = jet::Value(jet::Bytes(9000, static_cast<std::uint8_t>(serial))); break;
                default: break;  // GUID, Numeric, Complex: left null
            }
        }
        return row;
    }

    // Every text column of `row` at its full length: the row outgrows its place.
    static Values Grown(const std::vector<jet::ColumnInfo>& columns) {
        Values change(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].type == jet::ColumnType::Text && columns[i].max_length > 0) {
                change[i] = jet::Value(std::u16string(columns[i].max_length, u'g'));
            }
        }
        return change;
    }

    struct Tally {
        int done = 0;
        int refused = 0;
    };

    // One statement; a refusal must leave the file as it was.
    static void Run(jet::Database& db, const std::string& path, Tally& tally, const std::string& what,
                    const std::function<base::Status()>& write) {
        const jet::Bytes before = ReadFile(path);
        ASSERT_TRUE(db.beginStatement().ok());
        const base::Status status = write();
        if (status.ok()) {
            ASSERT_TRUE(db.commitStatement().ok()) << what;
            ++tally.done;
            return;
        }
        db.abandonStatement();
        EXPECT_EQ(status.code(), base::StatusCode::Unsupported) << what << ": " << status.message();
        EXPECT_TRUE(ReadFile(path) == before) << what << " was refused but changed the file";
        ++tally.refused;
        std::printf("refused %s: %s\n", what.c_str(), status.message().c_str());
    }

    void WriteInto(const std::string& path, const std::string& table_name, Tally& tally) {
        auto file = jet::OpenDiskFile(path, jet::OpenMode::ReadWrite);
        ASSERT_TRUE(file.ok());
        auto opened = jet::Database::Open(std::move(file.value()), u"password");
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        jet::Database& db = *opened.value();
        const bool was_sound = jet::CheckDatabase(db).ok();
        const auto before = DumpAll(db);
        auto found = db.table(table_name);
        ASSERT_TRUE(found.ok());
        auto* table = static_cast<jet::Table*>(found.value());
        const auto& columns = table->columns();

        for (int serial = 0; serial < 3; ++serial) {
            Run(db, path, tally, "insert", [&] { return table->insert(NewRow(columns, serial)); });
        }
        std::vector<jet::RowId> rows;
        ASSERT_TRUE(table->scan([&](jet::RowId id, const std::vector<jet::Value>&) {
                             rows.push_back(id);
                             return true;
                         }).ok());
        if (!rows.empty()) {
            Run(db, path, tally, "grow", [&] { return table->update(rows.front(), Grown(columns)); });
            Run(db, path, tally, "delete", [&] { return table->remove(rows.back()); });
        }

        if (was_sound) {
            const auto report = jet::CheckDatabase(db);
            EXPECT_TRUE(report.ok()) << report.problems.front();
        }
        auto after = DumpAll(db);
        for (const auto& [name, csv] : before) {
            if (name != table_name) {
                EXPECT_EQ(after[name], csv) << name << " changed";
            }
        }
        opened.value().reset();

        // Both readers see the rows we see, in every table.
        auto reopened = jet::testing::OpenFixture(path, u"password");
        ASSERT_TRUE(reopened.ok());
        EXPECT_EQ(DumpAll(*reopened.value()), after);
        for (const auto& [name, csv] : after) {
            SCOPED_TRACE(name);
            auto exported = RunCommand("mdb-export '" + path + "' '" + name + "'");
            ASSERT_TRUE(exported.has_value()) << "mdb-export failed";
            EXPECT_EQ(SortedRecords(*exported).size(), SortedRecords(csv).size());
            if (!HaveMdbReader()) continue;
            auto node = RunCommand("node '" + std::string(INTEROP_DIR) + "/read_mdb.mjs' '" + path + "' '" + name +
                                   "' password");
            ASSERT_TRUE(node.has_value()) << "mdb-reader failed";
            CompareRecords(csv, *node);
        }
    }
};

// Writes that keep declared rules: the defaults Access stored with a file (Table1.id
// and id2 default to 0), and a relationship whose cascades change and delete rows of
// another table. Both readers then see what the engine sees, and the check passes.
TEST_F(Interop, WritesKeepingDeclaredRulesReadTheSameEverywhere) {
    const auto dir = jet::testing::FixtureDir();
    if (dir) {
        const std::string path = (dir_ / "delColTestV2000.mdb").string();
        std::filesystem::copy_file(*dir / "delColTestV2000.mdb", path);
        auto file = jet::OpenDiskFile(path, jet::OpenMode::ReadWrite);
        ASSERT_TRUE(file.ok());
        auto db = jet::Database::Open(std::move(file.value()), u"");
        ASSERT_TRUE(db.ok());
        const std::vector<jet::Parameter> data{u"w1"};
        ASSERT_TRUE(jet::ExecuteStatement(*db.value(), "INSERT INTO Table1 (data) VALUES (?)", data).ok());
        ExpectSameAsMdbtools(*db.value(), path, {"Table1"}, "");
    }

    using jet::ColumnType;
    using jet::testing::SchemaColumn;
    const auto owners = jet::testing::SchemaTable(
        "owners", {SchemaColumn("id", ColumnType::Long), SchemaColumn("name", ColumnType::Text)},
        {jet::testing::PrimaryKeyOn({"id"})});
    const auto pets = jet::testing::SchemaTable(
        "pets",
        {SchemaColumn("pid", ColumnType::Long, true), SchemaColumn("owner", ColumnType::Long),
         SchemaColumn("name", ColumnType::Text)},
        {jet::testing::PrimaryKeyOn({"pid"})});
    jet::testing::RulesFile related({owners, pets}, {},
                                    {{u"ownerspets", 0x1100 /* cascade updates and deletes */, u"pets", {u"owner"},
                                      u"owners", {u"id"}}});
    for (std::int64_t id : {1, 2}) ASSERT_TRUE(related.run("INSERT INTO owners (id) VALUES (?)", {id}).ok());
    for (std::int64_t owner : {1, 1, 2}) ASSERT_TRUE(related.run("INSERT INTO pets (owner) VALUES (?)", {owner}).ok());
    ASSERT_TRUE(related.run("UPDATE owners SET id = ? WHERE id = ?", {std::int64_t{5}, std::int64_t{1}}).ok());
    ASSERT_TRUE(related.run("DELETE FROM owners WHERE id = ?", {std::int64_t{2}}).ok());
    ASSERT_EQ(related.rows("pets").size(), 2u);
    const std::string path = Save(related.bytes(), "related.mdb");
    auto file = jet::OpenDiskFile(path, jet::OpenMode::ReadOnly);
    ASSERT_TRUE(file.ok());
    auto db = jet::Database::Open(std::move(file.value()), u"");
    ASSERT_TRUE(db.ok());
    ExpectSameAsMdbtools(*db.value(), path, {"owners", "pets"}, "");
}

TEST_F(AccessWrites, InsertGrowAndDeleteInEveryTableOfEverySample) {
    const auto dir = jet::testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    Tally tally;
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
        if (entry.path().extension() != ".mdb") continue;
        const std::string name = entry.path().filename().string();
        auto fixture = jet::testing::OpenFixture(entry.path().string(), u"password");
        ASSERT_TRUE(fixture.ok());
        auto tables = fixture.value()->userTables();
        ASSERT_TRUE(tables.ok());
        for (const auto& t : tables.value()) {
            const std::string table = base::utf8::FromUtf16(t.name);
            SCOPED_TRACE(name + " " + table);
            const std::string path = (dir_ / name).string();
            std::filesystem::copy_file(entry.path(), path, std::filesystem::copy_options::overwrite_existing);
            WriteInto(path, table, tally);
        }
    }
    std::printf("statements run: %d, refused: %d\n", tally.done, tally.refused);
    // Every index of the samples is one the engine keys: numbers, dates and fixed-length
    // text included, so nothing is refused.
    EXPECT_GT(tally.done, 0);
    EXPECT_EQ(tally.refused, 0);
}

}  // namespace
}  // namespace interop
