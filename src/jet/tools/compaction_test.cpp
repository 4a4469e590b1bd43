// Compaction keeps every card and ID, drops the dead weight, and never leaves a target
// behind or touches the source when it fails.
#include "jet/tools/compaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/utf8.h"
#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/sql/connection_text.h"
#include "jet/format/layout.h"
#include "jet/table/table.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/faulty_file.h"
#include "jet/testing/fixtures.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Value>>;

// A table that does not open is recorded as a test failure and yields no rows, so a caller that
// compares two results should also make sure that one of them is not empty.
Rows ReadRows(Database& db, const char* table) {
    Rows rows;
    auto t = db.table(table);
    EXPECT_TRUE(t.ok()) << table;
    if (!t.ok()) return rows;
    EXPECT_TRUE(t.value()->scan([&](RowId, const std::vector<Value>& v) {
                              rows.push_back(v);
                              return true;
                          }).ok());
    return rows;
}

// Makes a row whose sizes vary with the index. For i = 8 the name ends in "I", the fourth value
// holds 8 % 7 * 30 = 30 sevens and the sixth 8 % 5 * 2500 = 7500 times "c". Lengths of zero occur
// as well, at i = 0 for both. The missing first value leaves the ID to the engine.
std::vector<std::optional<Value>> Card(int i) {
    const std::u16string n = std::u16string(u"卡") + static_cast<char16_t>(u'A' + i % 26);
    return {std::nullopt,
            Value(u"类型" + n),
            Value(u"acct" + n),
            Value(std::u16string(static_cast<std::size_t>(i % 7) * 30, u'7')),
            Value(std::u16string(u"横向字母")),
            Value(std::u16string(static_cast<std::size_t>(i % 5) * 2500, static_cast<char16_t>(u'a' + i % 3))),
            Value(std::u16string(u"A,B,C"))};
}

// A card database that has lived a while: many deleted rows (the highest ID among
// them), rows that grew into other pages, memos in every storage form.
Bytes WornDatabase(const std::u16string& password) {
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(password, cards::CardSchema()).value()), password);
    EXPECT_TRUE(db.ok());
    auto* cards = static_cast<Table*>(db.value()->table("mb_data").value());
    auto* types = static_cast<Table*>(db.value()->table("mb_types").value());
    std::vector<RowId> ids;
    EXPECT_TRUE(db.value()->beginStatement().ok());
    // The row ids are kept in insertion order, so the second statement can pick its victims by
    // index.
    for (int i = 0; i < 240; ++i) ids.push_back(cards->insertRow(Card(i)).value());
    for (const char16_t* type : {u"网游", u"银行", u"it's"}) {
        EXPECT_TRUE(types->insert({std::nullopt, Value(std::u16string(type))}).ok());
    }
    EXPECT_TRUE(db.value()->commitStatement().ok());
    EXPECT_TRUE(db.value()->beginStatement().ok());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Of the 240 rows those with i % 3 == 1 stay, which makes 80: 1, 4, 7 up to 238. The
        // second condition makes sure the last row goes whatever the count is; with 240 rows index
        // 239 is removed by the first condition already.
        if (i % 3 != 1 || i + 1 == ids.size()) {
            // The even survivors, 4, 10, 16 up to 238, are the 40 rows that grow. Removal and
            // growth happen in one statement after the inserts are committed, so the rows change
            // on pages that already exist.
            EXPECT_TRUE(cards->remove(ids[i]).ok());
        } else if (i % 2 == 0) {
            std::vector<std::optional<Value>> grown(7);
            // Only column 4 is given a value; 200 characters replace the four that Card put there.
            grown[4] = Value(std::u16string(200, u'纵'));
            EXPECT_TRUE(cards->update(ids[i], grown).ok());
        }
    }
    EXPECT_TRUE(db.value()->commitStatement().ok());
    // Taken after the commit, straight from the file under the pager, so the bytes are what a
    // reader would find on disk.
    return static_cast<MemFile&>(db.value()->pager().file()).contents();
}

std::string Text(const fs::path& path, const std::string& password) {
    const auto utf8 = path.u8string();
    // The path and the password go through OleDbConnectionValue, as either may hold a character
    // that means something in the text. The file name "new;1.tmp" below has a semicolon, which
    // would otherwise end the value early.
    std::string text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                       OleDbConnectionValue(std::string(utf8.begin(), utf8.end()));
    if (!password.empty()) text += ";Jet OLEDB:Database Password=" + OleDbConnectionValue(password);
    return text;
}

// A file that does not open yields empty bytes, so comparing two results proves something only
// when one side is known to have content.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file whose table "things" has a Boolean column, which the template cannot write.
Bytes WithBooleanColumn(const std::u16string& password) {
    // The second column is laid out as Text first, because the template builder takes that type;
    // its type byte is changed afterwards in the finished file.
    const DatabaseSchema schema = {{.name = "things",
                                    .columns = {{.name = "ID", .type = ColumnType::Long, .auto_number = true, .properties = {}},
                                                {.name = "flag", .type = ColumnType::Text, .properties = {}}},
                                    .indexes = {},
                                    .stored_properties = {}}};
    Bytes bytes = BuildTemplate(password, schema).value();
    auto db = Database::Open(std::make_unique<MemFile>(bytes), password);
    const std::uint32_t page = db.value()->userTables().value().at(0).tdef_page();
    auto def = static_cast<Table*>(db.value()->table("things").value())->definition();
    // Offset of the second column's type byte within the definition page: past the header, past
    // one count block for each real index, past the whole entry of the first column, then to the
    // type field inside the second entry. Adding a column before "flag" would need one more
    // kColumnSize here.
    const std::size_t column = layout::tdef::kHeaderSize + def->real_indexes.size() * layout::tdef::kCountBlockSize +
                               layout::tdef::kColumnSize + layout::tdef::kColumnType;
    // Only this byte changes, so the file still opens and the refusal comes from the column type
    // and not from a damaged structure.
    bytes[page * layout::kPageSize + column] = layout::type::kBoolean;
    return bytes;
}

class Compaction : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix gives each test its own folder, so tests running at the same time do
        // not share files.
        dir_ = fs::temp_directory_path() / ("jet_compaction_" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(Compaction, KeepsEveryRowAndIdAndShrinksTheFile) {
    const Bytes worn = WornDatabase(u"rdx7364");
    WriteFile(dir_ / "卡.mdb", worn);
    ASSERT_TRUE(CompactDatabase(Text(dir_ / "卡.mdb", "rdx7364"), Text(dir_ / "new;1.tmp", "rdx7364")).ok());

    const Bytes compacted = ReadFile(dir_ / "new;1.tmp");
    // With 160 of the 240 cards deleted, the copy has to be less than half as large as the worn
    // file.
    EXPECT_LT(compacted.size() * 2, worn.size());
    EXPECT_EQ(ReadFile(dir_ / "卡.mdb"), worn);
    auto before = Database::Open(std::make_unique<MemFile>(worn), u"rdx7364");
    auto after = Database::Open(std::make_unique<MemFile>(compacted), u"rdx7364");
    ASSERT_TRUE(after.ok()) << after.status().message();
    EXPECT_TRUE(CheckDatabase(*after.value()).ok());
    for (const char* table : {"mb_data", "mb_types"}) {
        // The rows of the source are read from the bytes in memory and must not be empty;
        // otherwise two failed reads would compare equal.
        const Rows rows = ReadRows(*before.value(), table);
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(ReadRows(*after.value(), table), rows) << table;  // store order, IDs and bytes
    }

    // The counter continues after the largest ID that survived, and the copy holds
    // no moved rows: every row sits where its slot says.
    const Rows rows = ReadRows(*after.value(), "mb_data");
    std::int64_t largest = 0;
    // With IDs counted from 1, the last surviving card, index 238, has ID 239 and the deleted one
    // after it had 240. The next insert into the copy must therefore get 240 again, which shows
    // that the counter follows the rows and not the source's own counter.
    for (const auto& row : rows) largest = std::max(largest, std::get<std::int64_t>(row[0]));
    auto* cards = static_cast<Table*>(after.value()->table("mb_data").value());
    ASSERT_TRUE(after.value()->beginStatement().ok());
    ASSERT_TRUE(cards->insert(Card(1)).ok());
    ASSERT_TRUE(after.value()->commitStatement().ok());
    // The new row is looked for at the end, as it is expected to come last in store order.
    EXPECT_EQ(std::get<std::int64_t>(ReadRows(*after.value(), "mb_data").back()[0]), largest + 1);
    EXPECT_EQ(Database::Open(std::make_unique<MemFile>(compacted), u"").status().code(),
              base::StatusCode::PermissionDenied);  // the target carries its password
}

// Comparing whole files works because BuildTemplate has to give the same bytes for the same
// password and schema, and because opening and committing without rows must leave those bytes as
// they are.
TEST_F(Compaction, AnEmptyDatabaseCompactsToTheTemplateItself) {
    WriteFile(dir_ / "a.mdb", BuildTemplate(u"", cards::CardSchema()).value());
    ASSERT_TRUE(CompactDatabase(Text(dir_ / "a.mdb", ""), Text(dir_ / "b.mdb", "")).ok());
    EXPECT_EQ(ReadFile(dir_ / "b.mdb"), BuildTemplate(u"", cards::CardSchema()).value());
}

TEST_F(Compaction, FailuresLeaveTheSourceAsItWasAndNoTarget) {
    const Bytes worn = WornDatabase(u"pw");
    Bytes damaged = worn;
    // A data page of mb_data with its row table overwritten.
    auto db = Database::Open(std::make_unique<MemFile>(worn), u"pw");
    auto* cards = static_cast<Table*>(db.value()->table("mb_data").value());
    RowId first;
    // Returning false ends the scan after the first row, so its page is known to hold live data of
    // mb_data.
    ASSERT_TRUE(cards->scan([&](RowId id, const std::vector<Value>&) {
                         first = id;
                         return false;
                     }).ok());
    // The 64 bytes overwritten start at the row count, so the count and the slot entries behind it
    // are both nonsense while the page's type and owner stay as they were.
    std::fill_n(damaged.begin() + first.page * layout::kPageSize + layout::data::kRowCount, 64, 0xEE);

    struct Case {
        const char* what;
        Bytes source;
        std::string source_text_password;
        bool target_exists = false;
        std::string source_text;  // overrides the usual text when set
    };
    // The target text uses the password "pw" in all cases, so "PW" in the first one concerns the
    // source alone and shows that case matters. An empty source means that no source file is
    // written.
    const Case cases[] = {
        {"wrong password", worn, "PW", false, ""},
        {"damaged source", damaged, "pw", false, ""},
        {"target exists", worn, "pw", true, ""},
        {"not a Jet file", Bytes(10 * layout::kPageSize, 0x41), "pw", false, ""},
        {"a table it cannot create", WithBooleanColumn(u"pw"), "pw", false, ""},
        {"other provider", worn, "pw", false, "Provider=SQLOLEDB;Data Source=x"},
        {"no data source", worn, "pw", false, "Provider=Microsoft.Jet.OLEDB.4.0;"},
        {"missing source", {}, "pw", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = dir_ / "source.mdb";
        const fs::path target = dir_ / "target.tmp";
        // Both files are removed first, so what one case left behind cannot decide the next.
        fs::remove(source);
        fs::remove(target);
        if (!c.source.empty()) WriteFile(source, c.source);
        if (c.target_exists) WriteFile(target, {1, 2, 3});
        const base::Status status = CompactDatabase(c.source_text.empty() ? Text(source, c.source_text_password) : c.source_text,
                                                    Text(target, "pw"));
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.message().empty());
        if (!c.source.empty()) {
            EXPECT_EQ(ReadFile(source), c.source);
        }
        // A target that was there before must keep its three bytes: the refusal must neither
        // truncate it nor run the clean-up that removes a half-written one.
        if (c.target_exists) {
            EXPECT_EQ(ReadFile(target), Bytes({1, 2, 3}));
        } else {
            EXPECT_FALSE(fs::exists(target));
        }
    }
}

// A temporary folder that cannot be written to (here: one that is not there).
TEST_F(Compaction, AnUnwritableTargetFolderLeavesTheSourceAlone) {
    const Bytes worn = WornDatabase(u"");
    WriteFile(dir_ / "a.mdb", worn);
    const base::Status status = CompactDatabase(Text(dir_ / "a.mdb", ""), Text(dir_ / "gone" / "t.tmp", ""));
    // The code has to be IoError: the missing folder must get past the check for an existing
    // target and fail when the file is created.
    EXPECT_EQ(status.code(), base::StatusCode::IoError) << status.message();
    EXPECT_EQ(ReadFile(dir_ / "a.mdb"), worn);
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// Files Access made: every user table comes across row for row, or the file is refused,
// naming the table it cannot copy, and nothing is written.
TEST_F(Compaction, CopiesTheTablesOfAccessFilesOrNamesTheOneItCannot) {
    // The sample files are not needed for a build to pass; without them the test is skipped and
    // not failed.
    const auto fixtures = testing::FixtureDir();
    if (!fixtures) GTEST_SKIP() << "no Jet 4 sample files";
    int copied = 0, refused = 0;
    for (const char* name : {"delTestV2000.mdb", "delColTestV2000.mdb", "testIndexPropertiesV2000.mdb", "adox_jet4.mdb",
                             "test2V2000.mdb", "fixedTextTestV2000.mdb", "overflowTestV2000.mdb", "testUnicodeCompV2003.mdb"}) {
        SCOPED_TRACE(name);
        const Bytes original = ReadFile(*fixtures / name);
        const fs::path target = dir_ / (std::string(name) + ".out");
        WriteFile(dir_ / name, original);
        const base::Status status = CompactDatabase(Text(dir_ / name, ""), Text(target, ""));
        EXPECT_EQ(ReadFile(dir_ / name), original);
        // A refusal is a valid outcome here, but the message must begin with "table ", the prefix
        // CompactInto puts on its errors, and no target may exist.
        if (!status.ok()) {
            ++refused;
            EXPECT_TRUE(status.message().starts_with("table ")) << status.message();
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        ++copied;
        auto before = Database::Open(std::make_unique<MemFile>(original), u"");
        auto after = Database::Open(std::make_unique<MemFile>(ReadFile(target)), u"");
        ASSERT_TRUE(before.ok() && after.ok());
        EXPECT_TRUE(CheckDatabase(*after.value()).ok());
        const auto tables = before.value()->userTables().value();
        // The counts are compared first, since the loop below goes by the source's tables and
        // would not notice an extra one in the copy.
        ASSERT_EQ(after.value()->userTables().value().size(), tables.size());
        for (const auto& table : tables) {
            const std::string table_name = base::utf8::FromUtf16(table.name);
            EXPECT_EQ(ReadRows(*after.value(), table_name.c_str()), ReadRows(*before.value(), table_name.c_str())) << table_name;
        }
    }
    // Both outcomes have to occur in the list of files; refusing all of them, or copying all of
    // them, would otherwise pass.
    EXPECT_GT(copied, 0);
    EXPECT_GT(refused, 0);
}

// A full disk or a failing flush while the target is written: the half-written
// target is removed and the error reported.
TEST(CompactionFiles, AFullDiskLeavesNoTarget) {
    const Bytes worn = WornDatabase(u"");
    // The first round fails the first write, number 0, and the second lets the write through and
    // fails the flush, so both ways into WriteTarget's clean-up are taken.
    for (const bool fail_flush : {false, true}) {
        // These pointers dangle once WriteTarget has released the file, so only the number of
        // entries may be looked at afterwards.
        std::map<std::string, const testing::FaultyFile*> created;
        std::vector<std::string> removed;
        CompactionFiles files;
        files.open_source = [&](const std::string&, std::u16string_view password) {
            return Database::Open(std::make_unique<MemFile>(worn), password);
        };
        files.create_target = [&](const std::string& path) -> base::Result<std::unique_ptr<File>> {
            auto file = std::make_unique<testing::FaultyFile>(Bytes{});
            file->fail_write_number = fail_flush ? -1 : 0;
            file->fail_flush = fail_flush;
            created[path] = file.get();
            return std::unique_ptr<File>(std::move(file));
        };
        files.remove = [&](const std::string& path) { removed.push_back(path); };
        // No Provider is given in either text, which also covers the case where the keyword is
        // left out.
        const base::Status status = CompactDatabase("Data Source=s.mdb", "Data Source=t.tmp", files);
        EXPECT_EQ(status.code(), base::StatusCode::IoError) << fail_flush;
        EXPECT_EQ(created.size(), 1u);
        // The target must be removed exactly once and under the path that was asked for.
        EXPECT_EQ(removed, std::vector<std::string>{"t.tmp"});
    }
}

}  // namespace
}  // namespace jet
