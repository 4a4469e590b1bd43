// Files this engine writes, read by independent readers (mdbtools; mdb-reader when
// `npm ci` has installed it here): the template, and a file after thousands of mixed
// inserts, growing updates and deletes. At every checkpoint both must report exactly
// the rows our engine reports, and the structural check (jetdb check) must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "csv_dump.h"
#include "jet/check.h"
#include "jet/database.h"
#include "jet/driver_connect.h"
#include "jet/statement_executor.h"
#include "jet/table.h"
#include "jet/template_builder.h"
#include "jet/testing/fixtures.h"
#include "jet/value_codec.h"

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
    auto bytes = jet::BuildTemplate(u"pw");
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
            const std::string name = jet::ToUtf8(t.name);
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
    auto bytes = jet::BuildTemplate(u"pw");
    ASSERT_TRUE(bytes.ok());
    const std::string path = Save(bytes.value(), "driver.mdb");
    EXPECT_FALSE(jet::DriverConnect("DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;PWD=nope;").ok());
    auto db = jet::DriverConnect("DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;PWD=pw;");
    ASSERT_TRUE(db.ok()) << db.status().message();
    const std::vector<jet::Parameter> card = {std::string("游戏"), std::string("ABC"), std::string("12"),
                                              std::string("横向字母"), std::string("A1-B2"), std::string("A,B")};
    ASSERT_TRUE(jet::ExecuteStatement(*db.value(),
                                      "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) "
                                      "VALUES (?, ?, ?, ?, ?, ?)",
                                      card)
                    .ok());
    const std::vector<jet::Parameter> find = {std::string("abc")};
    auto found = jet::ExecuteStatement(*db.value(), "SELECT * FROM mb_data WHERE mb_account = ?", find);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->rows.size(), 1u);
    db.value().reset();
    EXPECT_EQ(RunCommand("mdb-export '" + path + "' mb_data"),
              "ID,mb_type,mb_account,mb_sn,mb_xandy,mb_text,mb_letter\n"
              "1,\"\xE6\xB8\xB8\xE6\x88\x8F\",\"ABC\",\"12\",\"\xE6\xA8\xAA\xE5\x90\x91\xE5\xAD\x97\xE6\xAF\x8D\",\"A1-B2\",\"A,B\"\n");
}

TEST_F(Interop, MixedWorkloadReadsTheSameInMdbtools) {
    auto bytes = jet::BuildTemplate(u"pw");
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
