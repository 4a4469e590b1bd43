// Files this engine writes, read by independent readers (mdbtools; mdb-reader when
// `npm ci` has installed it here): the template, and a file after thousands of mixed
// inserts, growing updates and deletes. At every checkpoint both must report exactly
// the rows our engine reports, and the structural check (jetdb check) must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "base/utf8.h"
#include "cards/card_schema.h"
#include "csv_dump.h"
#include "jet/tools/check.h"
#include "jet/table/database.h"
#include "jet/sql/driver_connect.h"
#include "jet/sql/statement_executor.h"
#include "jet/table/table.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/fixtures.h"
#include "jet/table/value_codec.h"

namespace {

using jet::testing::RunCommand;

using Values = std::vector<std::optional<jet::Value>>;

// CSV records (a quoted field may span lines), sorted: mdbtools lists moved rows where
// their bytes are, our engine where their row id is.
std::vector<std::string> SortedRecords(const std::string& csv) {
    std::vector<std::string> records;
    std::string current;
    bool quoted = false;
    for (char c : csv) {
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) {
            records.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) records.push_back(current);
    std::sort(records.begin() + (records.empty() ? 0 : 1), records.end());
    return records;
}

class Interop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunCommand("mdb-export --version > /dev/null 2>&1")) GTEST_SKIP() << "mdbtools not installed";
        if (!HaveMdbReader()) std::printf("note: mdb-reader not installed (npm ci in tests/interop); mdbtools only\n");
        dir_ = std::filesystem::temp_directory_path() / ("jet_interop_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Save(const jet::Bytes& bytes, const std::string& name) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static bool HaveMdbReader() {
        static const bool present = std::filesystem::exists(std::filesystem::path(INTEROP_DIR) / "node_modules" / "mdb-reader") &&
                                    RunCommand("node --version > /dev/null 2>&1").has_value();
        return present;
    }

    static void CompareRecords(const std::string& ours, const std::string& theirs) {
        const auto a = SortedRecords(ours);
        const auto b = SortedRecords(theirs);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "record " << i;
    }

    void ExpectSameAsMdbtools(jet::Database& db, const std::string& path) {
        EXPECT_TRUE(RunCommand(std::string(JETDB_PATH) + " --password pw '" + path + "' check > /dev/null"))
            << "jetdb check failed on " << path;
        for (const char* table : {"mb_data", "mb_types"}) {
            SCOPED_TRACE(table);
            auto t = db.table(table);
            ASSERT_TRUE(t.ok());
            std::ostringstream ours;
            // mdb-export cannot tell an empty text from NULL; it prints both as nothing.
            ASSERT_TRUE(jetdb::DumpCsv(*t.value(), ours, {.quote_empty_text = false}).ok());
            auto theirs = RunCommand("mdb-export '" + path + "' " + table);
            ASSERT_TRUE(theirs.has_value());
            CompareRecords(ours.str(), *theirs);
            if (!HaveMdbReader()) continue;
            std::ostringstream exact;
            ASSERT_TRUE(jetdb::DumpCsv(*t.value(), exact).ok());
            auto node = RunCommand("node '" + std::string(INTEROP_DIR) + "/read_mdb.mjs' '" + path + "' " + table);
            ASSERT_TRUE(node.has_value()) << "mdb-reader failed on " << path;
            CompareRecords(exact.str(), *node);
        }
    }

    std::filesystem::path dir_;
};

TEST_F(Interop, TemplateSchemaAndPropertiesAsMdbtoolsReadsThem) {
    auto bytes = jet::BuildTemplate(u"pw", cards::CardSchema());
    ASSERT_TRUE(bytes.ok());
    const std::string path = Save(bytes.value(), "template.mdb");
    auto schema = RunCommand("mdb-schema '" + path + "'");
    ASSERT_TRUE(schema.has_value());
    EXPECT_NE(schema->find("CREATE TABLE [mb_data]\n (\n\t[ID]\t\t\tLong Integer, \n\t[mb_type]\t\t\tText (255), \n"
                           "\t[mb_account]\t\t\tText (255), \n\t[mb_sn]\t\t\tText (255), \n\t[mb_xandy]\t\t\tText (255), \n"
                           "\t[mb_text]\t\t\tMemo/Hyperlink (255), \n\t[mb_letter]\t\t\tText (255)\n);"),
              std::string::npos)
        << *schema;
    EXPECT_NE(schema->find("CREATE TABLE [mb_types]\n (\n\t[ID]\t\t\tLong Integer, \n\t[mb_type]\t\t\tText (255)\n);"),
              std::string::npos);
    EXPECT_EQ(RunCommand("mdb-tables -1 '" + path + "'"), "mb_data\nmb_types\n");
    // Keys and AutoNumber as mdbtools translates them for another database.
    auto translated = RunCommand("mdb-schema --indexes '" + path + "' postgres 2>/dev/null");
    ASSERT_TRUE(translated.has_value());
    for (const char* table : {"mb_data", "mb_types"}) {
        EXPECT_NE(translated->find(std::string("CREATE TABLE IF NOT EXISTS \"") + table + "\"\n (\n\t\"id\"\t\t\tSERIAL, "),
                  std::string::npos)
            << *translated;
        EXPECT_NE(translated->find(std::string("ALTER TABLE \"") + table + "\" ADD CONSTRAINT \"" + table +
                                   "_pkey\" PRIMARY KEY (\"id\");"),
                  std::string::npos);
    }

    auto props = RunCommand("mdb-prop '" + path + "' mb_data");
    ASSERT_TRUE(props.has_value());
    for (const char* column : {"mb_type", "mb_account", "mb_sn", "mb_xandy", "mb_text"}) {
        EXPECT_NE(props->find(std::string("name: ") + column +
                              "\n\tAllowZeroLength: yes\n\tUnicodeCompression: yes\n\tRequired: no\n"),
                  std::string::npos)
            << column << "\n" << *props;
    }
    EXPECT_EQ(props->find("mb_letter"), std::string::npos);
    auto type_props = RunCommand("mdb-prop '" + path + "' mb_types");
    ASSERT_TRUE(type_props.has_value());
    EXPECT_NE(type_props->find("name: mb_type\n\tAllowZeroLength: yes"), std::string::npos);

    auto db = jet::Database::Open(std::make_unique<jet::MemFile>(bytes.value()), u"pw");
    ASSERT_TRUE(db.ok());
    ExpectSameAsMdbtools(*db.value(), path);
}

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

// The driver-style entry on a real file: code page 936 texts in, UTF-16 stored, read
// back by mdbtools; a wrong password is refused.
TEST_F(Interop, DriverConnectWritesWhatMdbtoolsReads) {
    auto bytes = jet::BuildTemplate(u"pw", cards::CardSchema());
    ASSERT_TRUE(bytes.ok());
    const std::string path = Save(bytes.value(), "driver.mdb");
    EXPECT_FALSE(jet::DriverConnect("DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;PWD=nope;").ok());
    auto db = jet::DriverConnect("DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;PWD=pw;");
    ASSERT_TRUE(db.ok()) << db.status().message();
    const std::vector<jet::Parameter> card = {std::u16string(u"游戏"), std::u16string(u"ABC"), std::u16string(u"12"),
                                              std::u16string(u"横向字母"), std::u16string(u"A1-B2"), std::u16string(u"A,B")};
    ASSERT_TRUE(jet::ExecuteStatement(*db.value(),
                                      "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) "
                                      "VALUES (?, ?, ?, ?, ?, ?)",
                                      card)
                    .ok());
    const std::vector<jet::Parameter> find = {std::u16string(u"abc")};
    auto found = jet::ExecuteStatement(*db.value(), "SELECT * FROM mb_data WHERE mb_account = ?", find);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->rows.size(), 1u);
    db.value().reset();
    EXPECT_EQ(RunCommand("mdb-export '" + path + "' mb_data"),
              "ID,mb_type,mb_account,mb_sn,mb_xandy,mb_text,mb_letter\n"
              "1,\"\xE6\xB8\xB8\xE6\x88\x8F\",\"ABC\",\"12\",\"\xE6\xA8\xAA\xE5\x90\x91\xE5\xAD\x97\xE6\xAF\x8D\",\"A1-B2\",\"A,B\"\n");
}

// `jetdb compact` replaces a worn file in place by its compacted copy, which keeps
// every row, passes the check and reads the same in mdbtools; a file that is no card
// database is refused and left as it was.
TEST_F(Interop, JetdbCompactsInPlace) {
    auto opened = jet::Database::Open(std::make_unique<jet::MemFile>(jet::BuildTemplate(u"pw", cards::CardSchema()).value()), u"pw");
    ASSERT_TRUE(opened.ok());
    jet::Database& db = *opened.value();
    auto* cards = static_cast<jet::Table*>(db.table("mb_data").value());
    std::vector<jet::RowId> rows;
    ASSERT_TRUE(db.beginStatement().ok());
    for (int i = 0; i < 300; ++i) {
        const std::u16string account = u"acct" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        auto id = cards->insertRow({std::nullopt, jet::Value(u"\u7f51\u6e38"), jet::Value(account), jet::Value(u"sn"),
                                    jet::Value(u"x"), jet::Value(std::u16string(static_cast<std::size_t>(i) * 20, u'm')),
                                    jet::Value(u"A,B")});
        ASSERT_TRUE(id.ok());
        rows.push_back(id.value());
    }
    for (std::size_t i = 0; i < rows.size(); i += 1 + i % 3) ASSERT_TRUE(cards->remove(rows[i]).ok());
    ASSERT_TRUE(db.commitStatement().ok());
    const jet::Bytes worn = static_cast<jet::MemFile&>(db.pager().file()).contents();
    const std::string path = Save(worn, "worn.mdb");
    const std::string jetdb = std::string(JETDB_PATH) + " --password pw '" + path + "' ";
    const auto before = RunCommand(jetdb + "dump mb_data");
    ASSERT_TRUE(before.has_value());

    EXPECT_EQ(RunCommand(jetdb + "compact"), "ok\n");

    EXPECT_LT(std::filesystem::file_size(path) * 2, worn.size());
    EXPECT_EQ(RunCommand(jetdb + "dump mb_data"), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".replacing"));
    auto compacted = jet::testing::OpenFixture(path, u"pw");
    ASSERT_TRUE(compacted.ok());
    ExpectSameAsMdbtools(*compacted.value(), path);

    const auto fixtures = jet::testing::FixtureDir();
    if (!fixtures) return;
    const std::string foreign = (dir_ / "foreign.mdb").string();
    // A table with a fixed-length text column, which the engine cannot create again.
    std::filesystem::copy_file(*fixtures / "fixedTextTestV2000.mdb", foreign);
    EXPECT_FALSE(RunCommand(std::string(JETDB_PATH) + " '" + foreign + "' compact 2>/dev/null").has_value());
    std::ifstream original(*fixtures / "fixedTextTestV2000.mdb", std::ios::binary);
    std::ifstream kept(foreign, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(original), {}, std::istreambuf_iterator<char>(kept), {}));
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
    EXPECT_GT(tally.done, 3 * tally.refused);
    EXPECT_GT(tally.refused, 0);  // the Unicode sample's text index and the fixed-length text
}

TEST_F(Interop, MixedWorkloadReadsTheSameInMdbtools) {
    auto bytes = jet::BuildTemplate(u"pw", cards::CardSchema());
    ASSERT_TRUE(bytes.ok());
    auto opened = jet::Database::Open(std::make_unique<jet::MemFile>(bytes.value()), u"pw");
    ASSERT_TRUE(opened.ok());
    jet::Database& db = *opened.value();
    auto data = db.table("mb_data");
    auto types = db.table("mb_types");
    ASSERT_TRUE(data.ok() && types.ok());

    std::mt19937 random(20261216);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::u16string pieces[] = {u"", u"abc", u"ABC", u"O'Brien", u"100%_", u"\u6a2a\u5411\u5b57\u6bcd",
                                     u"\u7eb5\u5411\u5b57\u6bcd", u"\u00e9t\u00e9", u"line\r\nbreak", u"\"quoted\""};
    auto text = [&](std::size_t max_chars) {
        std::u16string t;
        const std::size_t parts = pick(6);
        for (std::size_t i = 0; i < parts; ++i) t += pieces[pick(std::size(pieces))];
        return t.substr(0, max_chars);
    };
    const std::size_t memo_sizes[] = {0, 3, 64, 65, 500, 1908, 2100, 5000, 30000};
    auto memo = [&] {
        const std::size_t size = memo_sizes[pick(std::size(memo_sizes))];
        std::u16string m = text(255);
        while (m.size() < size) m += pick(2) ? u"\u5bc6\u4fdd\u5361-" : u"A1-B2-C3 ";
        return m.substr(0, size);
    };
    auto card = [&]() -> Values {
        return {std::nullopt, jet::Value(text(255)), jet::Value(text(255)), jet::Value(text(255)),
                jet::Value(pick(2) ? u"\u6a2a\u5411\u5b57\u6bcd" : u"\u7eb5\u5411\u5b57\u6bcd"), jet::Value(memo()),
                jet::Value(std::u16string(u"A,B,C,D,E,F,G,H,I,J").substr(0, pick(20)))};
    };

    std::vector<jet::RowId> ids;
    for (int step = 1; step <= 3000; ++step) {
        ASSERT_TRUE(db.beginStatement().ok());
        base::Status status;
        const std::size_t op = pick(10);
        if (op < 5 || ids.empty()) {
            auto id = static_cast<jet::Table*>(data.value())->insertRow(card());
            status = id.status();
            if (id.ok()) ids.push_back(id.value());
        } else if (op < 8) {
            Values change(7);
            change[1 + pick(4)] = jet::Value(std::u16string(100 + pick(155), u'g'));
            if (pick(2)) change[5] = jet::Value(memo());
            status = data.value()->update(ids[pick(ids.size())], change);
        } else if (op < 9) {
            const std::size_t at = pick(ids.size());
            status = data.value()->remove(ids[at]);
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            status = types.value()->insert({std::nullopt, jet::Value(text(255))});
        }
        ASSERT_TRUE(status.ok()) << "step " << step << ": " << status.message();
        ASSERT_TRUE(db.commitStatement().ok());
        if (step % 500 == 0) {
            SCOPED_TRACE("after step " + std::to_string(step));
            const auto report = jet::CheckDatabase(db);
            ASSERT_TRUE(report.ok()) << report.problems.front();
            const auto& file = static_cast<jet::MemFile&>(db.pager().file()).contents();
            ExpectSameAsMdbtools(db, Save(file, "work.mdb"));
        }
    }
}

}  // namespace
