// Files this engine writes, read by independent readers: the template, a file written
// through the driver-style entry, one compacted by jetdb, and one after thousands of
// mixed inserts, growing updates and deletes. At every checkpoint the readers must
// report exactly the rows our engine reports, and the structural check must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "cards/card_schema.h"
#include "interop_fixture.h"
#include "jet/sql/driver_connect.h"
#include "jet/sql/statement_executor.h"
#include "jet/table/table.h"
#include "jet/testing/fixtures.h"
#include "jet/tools/check.h"
#include "jet/tools/template_builder.h"

namespace interop {
namespace {

using jet::testing::RunCommand;

// Saves a fresh template and compares what the mdbtools commands print with literal text, so tabs,
// column order and spacing all matter. The same bytes are then opened by the engine and both views
// of the rows are compared.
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
    // The whole output is compared, so an additional table in the listing would fail the test too.
    EXPECT_EQ(RunCommand("mdb-tables -1 '" + path + "'"), "mb_data\nmb_types\n");
    // Keys and AutoNumber as mdbtools translates them for another database.
    auto translated = RunCommand("mdb-schema --indexes '" + path + "' postgres 2>/dev/null");
    ASSERT_TRUE(translated.has_value());
    for (const char* table : {"mb_data", "mb_types"}) {
        // The postgres output has names in lower case, so ID is looked for as "id"; SERIAL is how
        // its AutoNumber shows.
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
    // The name must not occur anywhere in the output: this column carries no stored properties,
    // unlike the five above.
    EXPECT_EQ(props->find("mb_letter"), std::string::npos);
    auto type_props = RunCommand("mdb-prop '" + path + "' mb_types");
    ASSERT_TRUE(type_props.has_value());
    EXPECT_NE(type_props->find("name: mb_type\n\tAllowZeroLength: yes"), std::string::npos);

    // The engine opens the bytes in memory with the password, while mdbtools reads the saved copy
    // at path.
    auto db = jet::Database::Open(std::make_unique<jet::MemFile>(bytes.value()), u"pw");
    ASSERT_TRUE(db.ok());
    ExpectSameAsMdbtools(*db.value(), path);
}

// The driver-style entry on a real file: code page 936 texts in, UTF-16 stored, read
// back by mdbtools; a wrong password is refused.
TEST_F(Interop, DriverConnectWritesWhatMdbtoolsReads) {
    auto bytes = jet::BuildTemplate(u"pw", cards::CardSchema());
    ASSERT_TRUE(bytes.ok());
    const std::string path = Save(bytes.value(), "driver.mdb");
    // The refused attempt comes first, so the connection that follows also shows that it left the
    // file usable.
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
    // The stored value is "ABC"; finding it by "abc" shows that the comparison ignores case.
    const std::vector<jet::Parameter> find = {std::u16string(u"abc")};
    auto found = jet::ExecuteStatement(*db.value(), "SELECT * FROM mb_data WHERE mb_account = ?", find);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->rows.size(), 1u);
    // The database is released before another program reads the file.
    db.value().reset();
    // The ID column was not in the INSERT, so the 1 is the number the engine assigned. The escapes
    // are UTF-8, three bytes for each Chinese character: E6 B8 B8 and E6 88 8F are the two of
    // mb_type.
    EXPECT_EQ(RunCommand("mdb-export '" + path + "' mb_data"),
              "ID,mb_type,mb_account,mb_sn,mb_xandy,mb_text,mb_letter\n"
              "1,\"\xE6\xB8\xB8\xE6\x88\x8F\",\"ABC\",\"12\",\"\xE6\xA8\xAA\xE5\x90\x91\xE5\xAD\x97\xE6\xAF\x8D\",\"A1-B2\",\"A,B\"\n");
}

// `jetdb compact` replaces a worn file in place by its compacted copy, which keeps
// every row, passes the check and reads the same in mdbtools; a file that is no card
// database is refused and left as it was.
TEST_F(Interop, JetdbCompactsInPlace) {
    // Wears out a database in memory, saves it and lets the jetdb program compact it, with dumps
    // taken before and after. The second half gives the program a file it has to refuse.
    auto opened = jet::Database::Open(std::make_unique<jet::MemFile>(jet::BuildTemplate(u"pw", cards::CardSchema()).value()), u"pw");
    ASSERT_TRUE(opened.ok());
    jet::Database& db = *opened.value();
    auto* cards = static_cast<jet::Table*>(db.table("mb_data").value());
    std::vector<jet::RowId> rows;
    // One statement covers all the inserts and deletes, and the file contents are taken only after
    // its commit.
    ASSERT_TRUE(db.beginStatement().ok());
    for (int i = 0; i < 300; ++i) {
        const std::u16string account = u"acct" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        // The memo grows by 20 characters a row, from empty at i = 0 to 5980 at i = 299, so rows
        // of many sizes are left to compact. Accounts repeat after 26 rows.
        auto id = cards->insertRow({std::nullopt, jet::Value(u"\u7f51\u6e38"), jet::Value(account), jet::Value(u"sn"),
                                    jet::Value(u"x"), jet::Value(std::u16string(static_cast<std::size_t>(i) * 20, u'm')),
                                    jet::Value(u"A,B")});
        ASSERT_TRUE(id.ok());
        rows.push_back(id.value());
    }
    // The step depends on i: from 0 it goes to 1, then 3, 4, 6, 7 and so on. Every third row (2,
    // 5, 8 up to 299) stays, which removes 200 of the 300 rows and leaves gaps throughout the
    // table.
    for (std::size_t i = 0; i < rows.size(); i += 1 + i % 3) ASSERT_TRUE(cards->remove(rows[i]).ok());
    ASSERT_TRUE(db.commitStatement().ok());
    const jet::Bytes worn = static_cast<jet::MemFile&>(db.pager().file()).contents();
    const std::string path = Save(worn, "worn.mdb");
    const std::string jetdb = std::string(JETDB_PATH) + " --password pw '" + path + "' ";
    const auto before = RunCommand(jetdb + "dump mb_data");
    // Checked here because the later comparison would also hold between two commands that both
    // gave no value.
    ASSERT_TRUE(before.has_value());

    EXPECT_EQ(RunCommand(jetdb + "compact"), "ok\n");

    // With two thirds of the rows gone, the compacted file must be under half the worn size; a
    // plain copy would fail here.
    EXPECT_LT(std::filesystem::file_size(path) * 2, worn.size());
    // The dumps are compared as whole texts, so the order of the rows has to survive as well as
    // their values.
    EXPECT_EQ(RunCommand(jetdb + "dump mb_data"), before);
    // No file with the .replacing suffix may be left beside the database once the replacement is
    // done.
    EXPECT_FALSE(std::filesystem::exists(path + ".replacing"));
    auto compacted = jet::testing::OpenFixture(path, u"pw");
    ASSERT_TRUE(compacted.ok());
    ExpectSameAsMdbtools(*compacted.value(), path);

    const auto fixtures = jet::testing::FixtureDir();
    // A plain return and not a skip: the compaction above has been tested, and only the refusal
    // needs a sample file.
    if (!fixtures) return;
    const std::string foreign = (dir_ / "foreign.mdb").string();
    // A table with a fixed-length text column, which the engine cannot create again.
    std::filesystem::copy_file(*fixtures / "fixedTextTestV2000.mdb", foreign);
    EXPECT_FALSE(RunCommand(std::string(JETDB_PATH) + " '" + foreign + "' compact 2>/dev/null").has_value());
    std::ifstream original(*fixtures / "fixedTextTestV2000.mdb", std::ios::binary);
    std::ifstream kept(foreign, std::ios::binary);
    // Giving both end iterators makes a difference in length count as a difference, not just one
    // in the bytes.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(original), {}, std::istreambuf_iterator<char>(kept), {}));
}

// Runs 3000 random statements on a database in memory, each committed on its own, and compares the
// engine with mdbtools after every 500. The list ids mirrors the live rows of mb_data, so updates
// and deletes always aim at a row that exists.
TEST_F(Interop, MixedWorkloadReadsTheSameInMdbtools) {
    auto bytes = jet::BuildTemplate(u"pw", cards::CardSchema());
    ASSERT_TRUE(bytes.ok());
    auto opened = jet::Database::Open(std::make_unique<jet::MemFile>(bytes.value()), u"pw");
    ASSERT_TRUE(opened.ok());
    jet::Database& db = *opened.value();
    auto data = db.table("mb_data");
    auto types = db.table("mb_types");
    ASSERT_TRUE(data.ok() && types.ok());

    // The fixed seed repeats the same run each time, so a failing step number can be reproduced.
    // Adding, removing or reordering a draw changes everything after it.
    std::mt19937 random(20261216);
    // A remainder is used because the standard distributions may give different numbers in
    // different libraries. n must not be zero.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // The pieces include an empty string, two that differ only in case, quotes, wildcard
    // characters, a line break and text outside ASCII, which storage, keys and CSV export must all
    // carry through.
    const std::u16string pieces[] = {u"", u"abc", u"ABC", u"O'Brien", u"100%_", u"\u6a2a\u5411\u5b57\u6bcd",
                                     u"\u7eb5\u5411\u5b57\u6bcd", u"\u00e9t\u00e9", u"line\r\nbreak", u"\"quoted\""};
    // Joins zero to five pieces. The longest piece has 11 characters, so the result has at most 55
    // and stays within the 255 of a text column.
    auto text = [&](std::size_t max_chars) {
        std::u16string t;
        const std::size_t parts = pick(6);
        for (std::size_t i = 0; i < parts; ++i) t += pieces[pick(std::size(pieces))];
        return t.substr(0, max_chars);
    };
    const std::size_t memo_sizes[] = {0, 3, 64, 65, 500, 1908, 2100, 5000, 30000};
    auto memo = [&] {
        // The size is drawn first and the text is then padded past it and cut, so the memo has
        // exactly that length; for size 0 the random start is cut away entirely.
        const std::size_t size = memo_sizes[pick(std::size(memo_sizes))];
        std::u16string m = text(255);
        while (m.size() < size) m += pick(2) ? u"\u5bc6\u4fdd\u5361-" : u"A1-B2-C3 ";
        return m.substr(0, size);
    };
    // The values follow the column order of mb_data, with the ID left empty for the engine to
    // number. The letter list has 19 characters, so pick(20) gives anything from an empty text to
    // the whole list.
    auto card = [&]() -> Values {
        return {std::nullopt, jet::Value(text(255)), jet::Value(text(255)), jet::Value(text(255)),
                jet::Value(pick(2) ? u"\u6a2a\u5411\u5b57\u6bcd" : u"\u7eb5\u5411\u5b57\u6bcd"), jet::Value(memo()),
                jet::Value(std::u16string(u"A,B,C,D,E,F,G,H,I,J").substr(0, pick(20)))};
    };

    std::vector<jet::RowId> ids;
    for (int step = 1; step <= 3000; ++step) {
        ASSERT_TRUE(db.beginStatement().ok());
        base::Status status;
        // Of the ten values, 0 to 4 insert a card, 5 to 7 update one, 8 deletes one and 9 adds a
        // type.
        const std::size_t op = pick(10);
        // With no rows left an insert is forced, which also keeps pick(ids.size()) below from
        // dividing by zero.
        if (op < 5 || ids.empty()) {
            auto id = static_cast<jet::Table*>(data.value())->insertRow(card());
            status = id.status();
            if (id.ok()) ids.push_back(id.value());
        } else if (op < 8) {
            Values change(7);
            // Replaces one of columns 1 to 4 with 100 to 254 characters, more than text() can
            // build, so a row updated for the first time grows.
            change[1 + pick(4)] = jet::Value(std::u16string(100 + pick(155), u'g'));
            if (pick(2)) change[5] = jet::Value(memo());
            // The entry in ids is left as it is, so the test relies on a row keeping its RowId
            // even when it outgrows its place.
            status = data.value()->update(ids[pick(ids.size())], change);
        } else if (op < 9) {
            const std::size_t at = pick(ids.size());
            status = data.value()->remove(ids[at]);
            // The entry goes with the row, or a later step could pick a row that no longer exists.
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            status = types.value()->insert({std::nullopt, jet::Value(text(255))});
        }
        // No statement may be refused in this workload; the step number together with the fixed
        // seed leads back to the failing one.
        ASSERT_TRUE(status.ok()) << "step " << step << ": " << status.message();
        ASSERT_TRUE(db.commitStatement().ok());
        // Six checkpoints, at steps 500 to 3000, each after a commit so that the bytes hold
        // complete statements. The structural check comes first and stops the test, since
        // comparing rows of a damaged file would say little.
        if (step % 500 == 0) {
            SCOPED_TRACE("after step " + std::to_string(step));
            const auto report = jet::CheckDatabase(db);
            ASSERT_TRUE(report.ok()) << report.problems.front();
            // The cast holds because the database was opened on a MemFile; its current bytes are
            // saved for mdbtools while the engine goes on with the open database.
            const auto& file = static_cast<jet::MemFile&>(db.pager().file()).contents();
            ExpectSameAsMdbtools(db, Save(file, "work.mdb"));
        }
    }
}

}  // namespace
}  // namespace interop
