// jetdb binds floating numbers, currency amounts, dates and GUIDs from its command
// line. What it stores reads back the same in its own dump, in mdbtools and in
// mdb-reader; a value its column cannot take is refused with the reason, and the
// file stays as it was. Fixed-length text goes into Access's own file as Access
// writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "csv_dump.h"
#include "interop_fixture.h"
#include "jet/format/data_page.h"
#include "jet/table/row.h"
#include "jet/table/table.h"
#include "jet/testing/fixtures.h"
#include "jet/tools/template_builder.h"

namespace interop {
namespace {

using jet::testing::RunCommand;

// Every test starts from a new values.mdb with one empty table, vals, that has a column for each
// kind of value. The tests run the jetdb program through the shell, so a value passes through its
// argument parsing, its binding and the file.
class JetdbValues : public Interop {
protected:
    void SetUp() override {
        Interop::SetUp();
        // A skip in Interop::SetUp returns only from that function, so without this check the rest
        // would still run.
        if (IsSkipped()) return;
        jet::TableSchema table;
        table.name = "vals";
        const std::pair<const char*, jet::ColumnType> columns[] = {
            {"id", jet::ColumnType::Long},     {"d", jet::ColumnType::Double},   {"s", jet::ColumnType::Single},
            {"c", jet::ColumnType::Currency},  {"t", jet::ColumnType::DateTime}, {"g", jet::ColumnType::Guid},
            {"x", jet::ColumnType::Text}};
        for (const auto& [name, type] : columns) {
            jet::ColumnSchema column;
            column.name = name;
            column.type = type;
            column.max_length = 10;  // Text only
            table.columns.push_back(column);
        }
        auto bytes = jet::BuildTemplate(u"", {table});
        ASSERT_TRUE(bytes.ok()) << bytes.status().message();
        path_ = Save(bytes.value(), "values.mdb");
    }

    // The trailing space lets callers append arguments directly; the single quotes keep a path
    // with spaces in one piece.
    std::string jetdb(const std::string& path) const { return std::string(JETDB_PATH) + " '" + path + "' "; }
    // Binary mode keeps line-end translation out of the byte comparison. A file that cannot be
    // opened gives an empty string.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string path_;
};

// Each case fills only id and one other column, so its line in the final dump follows from the
// case alone. Every value is looked up and selected right after its insert; the other readers see
// the file once, at the end.
TEST_F(JetdbValues, EachKindRoundTripsAndOtherReadersAgree) {
    const struct {
        const char* column;
        const char* value;
        // The CSV text, so dates and GUIDs carry their quotes and int:7 in the currency column
        // becomes 7.0000. A Single keeps the float nearest to 0.1, which widens to
        // 0.10000000149011612. The largest currency amount, 922337203685477.5807, is the largest
        // 64-bit integer divided by 10000.
        const char* dumped;
    } cases[] = {
        {"d", "double:0.1", "0.1"},
        {"d", "double:-1.25e10", "-12500000000"},
        {"d", "int:3", "3"},
        {"s", "double:0.1", "0.10000000149011612"},
        {"c", "currency:12.3456", "12.3456"},
        {"c", "currency:-0.0001", "-0.0001"},
        {"c", "currency:922337203685477.5807", "922337203685477.5807"},
        {"c", "int:7", "7.0000"},
        {"t", "date:2024-02-29T23:59:59", "\"2024-02-29 23:59:59\""},
        {"t", "date:1900-01-01T12:30:00", "\"1900-01-01 12:30:00\""},
        {"t", "date:2000-02-29T00:00:01", "\"2000-02-29 00:00:01\""},
        {"g", "guid:{00112233-4455-6677-8899-aabbccddeeff}", "\"{00112233-4455-6677-8899-AABBCCDDEEFF}\""},
    };
    // Must keep the order SetUp gives the columns between id and x, because the expected lines are
    // built from it.
    const std::string columns[] = {"d", "s", "c", "t", "g"};
    std::string expected = "id,d,s,c,t,g,x\n";
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Ids count the cases from 1. The Single case must stay the fourth: the correction of
        // mdbtools' output below looks for row 4.
        ++id;
        ASSERT_EQ(RunCommand(jetdb(path_) + "sql 'INSERT INTO vals (id, " + c.column + ") VALUES (?, ?)' int:" +
                             std::to_string(id) + " '" + c.value + "'"),
                  "ok\n");
        std::string line = std::to_string(id);
        // Columns the case does not set stay empty between their commas. Case 4 gives
        // 4,,0.10000000149011612,,, and the comma added on the next line stands for the empty x.
        for (const std::string& column : columns) line += "," + (column == c.column ? std::string(c.dumped) : "");
        expected += line + ",\n";
        // The value finds its row again.
        EXPECT_EQ(RunCommand(jetdb(path_) + "sql 'SELECT id FROM vals WHERE " + c.column + " = ?' '" + c.value + "'"),
                  "id\n" + std::to_string(id) + "\n");
        // A SELECT shows it as the dump does.
        EXPECT_EQ(RunCommand(jetdb(path_) + "sql 'SELECT " + c.column + " FROM vals WHERE id = ?' int:" +
                             std::to_string(id)),
                  std::string(c.column) + "\n" + c.dumped + "\n");
    }
    const auto ours = RunCommand(jetdb(path_) + "dump vals");
    ASSERT_TRUE(ours);
    EXPECT_EQ(*ours, expected);
    EXPECT_EQ(RunCommand(jetdb(path_) + "check"), "ok\n");

    // The -T format makes mdbtools print dates the way our dump does.
    auto exported = RunCommand("mdb-export -T '%Y-%m-%d %H:%M:%S' '" + path_ + "' vals");
    ASSERT_TRUE(exported);
    // mdbtools prints a GUID without the dash before its last group; the bytes agree.
    const std::size_t guid = exported->find("8899AABB");
    ASSERT_NE(guid, std::string::npos) << *exported;
    // Four characters into the match lies between 8899 and AABB, where the dash belongs.
    exported->insert(guid + 4, "-");
    // It also prints a Single to seven digits; the other reader gives the stored float whole.
    const std::size_t single = exported->find("\n4,,0.1,");
    ASSERT_NE(single, std::string::npos) << *exported;
    // The eight characters replaced are the whole search text. Its line break ties the match to
    // the start of a record, and its last comma to a field of exactly 0.1.
    exported->replace(single, 8, "\n4,,0.10000000149011612,");
    CompareRecords(*ours, *exported);
    if (!HaveMdbReader()) return;
    auto node = RunCommand("node '" + std::string(INTEROP_DIR) + "/read_mdb.mjs' '" + path_ + "' vals");
    ASSERT_TRUE(node) << "mdb-reader failed";
    CompareRecords(*ours, *node);
}

TEST_F(JetdbValues, ValueOfTheWrongKindOrNoValueIsRefusedWithItsReason) {
    // The whole file is kept, so a refused insert that changed even one byte would show at the
    // end.
    const std::string before = Contents(path_);
    // Several cases sit just past a limit: 922337203685477.5808 is one ten-thousandth above the
    // largest currency amount, 922337203685478 is the first whole number above it, 1e39 exceeds
    // the largest float (about 3.4e38), 2023 is no leap year, and the last GUID is one digit
    // short.
    const struct {
        const char* column;
        const char* value;
        const char* said;
    } cases[] = {
        {"d", "currency:1.5", "jetdb: column d takes a number, not a currency amount"},
        {"d", "date:2024-01-01T00:00:00", "jetdb: column d takes a number, not a date"},
        {"c", "double:1.5", "jetdb: column c takes a currency amount or a whole number, not a floating number"},
        {"t", "double:45000.5", "jetdb: column t takes a date, not a floating number"},
        {"g", "int:1", "jetdb: column g takes a GUID, not a whole number"},
        {"g", "text:{00112233-4455-6677-8899-AABBCCDDEEFF}", "jetdb: column g takes a GUID, not text"},
        {"x", "guid:{00112233-4455-6677-8899-AABBCCDDEEFF}", "jetdb: column x takes text, not a GUID"},
        {"id", "double:1", "jetdb: column id takes a whole number, not a floating number"},
        {"s", "double:1e39", "jetdb: column s: number out of range"},
        {"c", "int:922337203685478", "jetdb: number out of range for column c"},
        {"c", "currency:1.23456", "jetdb: a currency amount has at most 4 decimal places: 1.23456"},
        {"c", "currency:922337203685477.5808", "jetdb: currency amount out of range: 922337203685477.5808"},
        {"t", "date:2023-02-29T00:00:00", "jetdb: not a date (no such day in that month): 2023-02-29T00:00:00"},
        {"t", "date:2024-01-01T24:00:00", "jetdb: not a date (no such time of day): 2024-01-01T24:00:00"},
        {"g", "guid:{00112233-4455-6677-8899-AABBCCDDEEF}",
         "jetdb: not a GUID ({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}): {00112233-4455-6677-8899-AABBCCDDEEF}"},
    };
    for (const auto& c : cases) {
        // The order of the redirections matters: standard error goes to the pipe first, then
        // standard output is dropped. The other way round both would be lost. The echo adds
        // jetdb's exit status to the text and itself succeeds.
        const auto said = RunCommand(jetdb(path_) + "sql 'INSERT INTO vals (" + c.column + ") VALUES (?)' '" + c.value +
                                     "' 2>&1 >/dev/null; echo \"exit $?\"");
        ASSERT_TRUE(said) << c.value;
        // Comparing the whole text also rules out extra lines on standard error.
        EXPECT_EQ(*said, std::string(c.said) + "\nexit 1\n");
    }
    EXPECT_EQ(Contents(path_), before);
}

// Access keeps a fixed-length text uncompressed at the column's full length. A row
// jetdb adds to Access's own file holds the same bytes there as Access's row with the
// same value, and every reader reads the same rows.
TEST_F(JetdbValues, FixedLengthTextWrittenAsAccessWritesIt) {
    const auto dir = jet::testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    const std::string path = (dir_ / "fixedText.mdb").string();
    // Work on a copy, so the inserts leave the sample file as it is.
    std::filesystem::copy_file(*dir / "fixedTextTestV2000.mdb", path);
    const std::string insert =
        "sql 'INSERT INTO users (i_user_id, c_user_login, c_user_pwd, c_user_session, c_user_name, i_user_flags, "
        "i_user_type, i_user_merch, c_flag_, d_stamp_) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)' ";
    // The values follow the order of the column list above; the N or Y before the date goes to
    // c_flag_.
    for (const std::string row : {"int:3 new3 pw -1 'New User' int:1 int:16408 int:-1 N date:2026-12-17T04:20:00",
                                  "int:4 new4 pw -1 'New User' int:1 int:16408 int:-1 Y date:2026-12-17T04:20:00"}) {
        ASSERT_EQ(RunCommand(jetdb(path) + insert + row), "ok\n");
    }
    EXPECT_EQ(RunCommand(jetdb(path) + "check"), "ok\n");

    // The stored c_flag_ of every row: Access's two "N" and ours.
    auto db = jet::testing::OpenFixture(path, u"");
    ASSERT_TRUE(db.ok());
    auto* users = static_cast<jet::Table*>(db.value()->table("users").value());
    const auto def = users->definition().value();
    const auto by_id = def.byId();
    // This position also indexes the fields SplitRow returns, since it is given the same by_id. If
    // the name is missing it ends at by_id.size(), which the assertion stops before it is used.
    std::size_t flag_column = 0;
    while (flag_column < by_id.size() && by_id[flag_column]->name != u"c_flag_") ++flag_column;
    ASSERT_LT(flag_column, by_id.size());
    std::vector<jet::Bytes> stored;
    // The decoded values are ignored, as they would not show how the text is stored. The row id
    // leads to the page and slot, and the slot's bytes are split into raw fields.
    ASSERT_TRUE(users->scan([&](jet::RowId id, const std::vector<jet::Value>&) {
                         const auto page = db.value()->pager().page(id.page).value();
                         const jet::Slot slot = jet::ReadSlot(page, id.row).value();
                         const auto fields = jet::SplitRow(def, by_id, page.sub(slot.start, slot.length())).value();
                         // The copy outlives page, which is local to this callback.
                         stored.push_back(fields[flag_column].bytes.copy());
                         return true;
                     }).ok());
    // One character as UTF-16 little-endian takes two bytes, N being 4E 00. Compressed text would
    // start with the mark FF FE instead.
    EXPECT_EQ(stored, (std::vector<jet::Bytes>{{'N', 0}, {'N', 0}, {'N', 0}, {'Y', 0}}));

    std::ostringstream ours;
    ASSERT_TRUE(jetdb::DumpCsv(*users, ours).ok());
    // Two readers that both missed an added row would still agree, so the row with Y is looked for
    // first.
    EXPECT_NE(ours.str().find(",\"Y\","), std::string::npos);
    auto exported = RunCommand("mdb-export -T '%Y-%m-%d %H:%M:%S' '" + path + "' users");
    ASSERT_TRUE(exported);
    CompareRecords(ours.str(), *exported);
    if (!HaveMdbReader()) return;
    auto node = RunCommand("node '" + std::string(INTEROP_DIR) + "/read_mdb.mjs' '" + path + "' users");
    ASSERT_TRUE(node) << "mdb-reader failed";
    CompareRecords(ours.str(), *node);
}

}  // namespace
}  // namespace interop
