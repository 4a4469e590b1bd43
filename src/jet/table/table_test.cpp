// Writing rows into the card template: every change must read back, keep the
// structures consistent (CheckDatabase) and leave nothing behind when abandoned.
#include "jet/table/table.h"

#include <gtest/gtest.h>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/format/data_page.h"
#include "jet/table/database.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/table/row.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/fixtures.h"

namespace jet {
namespace {

using Values = std::vector<std::optional<Value>>;

// Gives each test a new card database in memory, built and opened with the same password. Tests
// change it through Run, look at it through Rows, and finish with ExpectClean where the structure
// matters.
class CardTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto bytes = BuildTemplate(u"pw", cards::CardSchema());
        ASSERT_TRUE(bytes.ok());
        auto db = Database::Open(std::make_unique<MemFile>(bytes.value()), u"pw");
        ASSERT_TRUE(db.ok()) << db.status().message();
        db_ = std::move(db.value());
        auto data = db_->table("mb_data");
        ASSERT_TRUE(data.ok());
        data_ = data.value();
    }

    // Seven values in column order. The tests count on these positions: 0 is the ID, left empty so
    // that the counter fills it, 2 the account, 5 the text and 6 the letter.
    static Values Card(std::u16string account, std::u16string text = u"grid", std::u16string letter = u"A,B,C") {
        return {std::nullopt, Value(u"type"), Value(std::move(account)), Value(u"sn"), Value(u"x"),
                Value(std::move(text)), Value(std::move(letter))};
    }

    // Runs `write` as one statement: committed if it succeeds, abandoned with its own status if it
    // fails. `write` must not begin or end a statement itself. If the statement cannot begin,
    // `write` is not called.
    base::Status Run(const std::function<base::Status()>& write) {
        BASE_RETURN_IF_ERROR(db_->beginStatement());
        base::Status status = write();
        if (!status.ok()) {
            db_->abandonStatement();
            return status;
        }
        return db_->commitStatement();
    }

    struct Row {
        RowId id;
        std::vector<Value> values;
    };
    // Copies the rows out in scan order, so a test may change the table while it holds them. Each
    // call scans anew; a list taken before a change does not follow it.
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        EXPECT_TRUE(data_->scan([&](RowId id, const std::vector<Value>& v) {
            rows.push_back({id, v});
            return true;
        }).ok());
        return rows;
    }

    void ExpectClean() {
        const auto report = CheckDatabase(*db_);
        // The message is only evaluated when the check fails, so front() is not called on a report
        // without problems.
        EXPECT_TRUE(report.ok()) << report.problems.front();
    }

    // A reference to the live contents, not a snapshot: a test that compares before and after must
    // copy it first. The cast holds because SetUp opens the database over a MemFile.
    const Bytes& FileBytes() { return static_cast<MemFile&>(db_->pager().file()).contents(); }

    std::unique_ptr<Database> db_;
    // Borrowed from db_, which must outlive it.
    TableAccess* data_ = nullptr;
};

TEST_F(CardTableTest, AutoNumbersAscendAndAreNeverReused) {
    for (auto account : {u"a", u"b", u"c"}) ASSERT_TRUE(Run([&] { return data_->insert(Card(account)); }).ok());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<std::int64_t>(rows[2].values[0]), 3);
    // Removes ID 3, the highest. The next insert must get 4; a counter worked out from the rows
    // still present would give 3 again.
    ASSERT_TRUE(Run([&] { return data_->remove(rows[2].id); }).ok());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"d")); }).ok());
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<std::int64_t>(rows.back().values[0]), 4);
    EXPECT_EQ(std::get<std::u16string>(rows.back().values[2]), u"d");
    // A value given below the counter leaves it where it is (a negative one once wrapped it).
    Values given = Card(u"e");
    given[0] = Value(std::int64_t{-5});
    ASSERT_TRUE(Run([&] { return data_->insert(given); }).ok());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"f")); }).ok());
    // The counter last gave 4, and the -5 did not move it, so the next ID is 5.
    EXPECT_EQ(std::get<std::int64_t>(Rows().back().values[0]), 5);
    ExpectClean();
}

TEST_F(CardTableTest, UpdatesInPlaceAndMovesGrowingRows) {
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"first account")); }).ok());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"second")); }).ok());
    // Kept for the whole test: the id has to go on naming this row after updates move its data
    // elsewhere.
    const RowId first = Rows()[0].id;

    // Seven empty entries, one for each column. An empty entry in an update leaves its column as
    // it was, which the check of column 1 below relies on.
    Values shorter(7);
    shorter[2] = Value(u"f");
    ASSERT_TRUE(Run([&] { return data_->update(first, shorter); }).ok());
    EXPECT_EQ(std::get<std::u16string>(Rows()[0].values[2]), u"f");

    // Growing twice: the second move must not chain pointers.
    for (std::size_t length : {200u, 250u}) {
        Values longer(7);
        longer[2] = Value(std::u16string(length, u'x'));
        // These characters do not fit in one byte, so the memo takes 6000 bytes as UTF-16.
        longer[5] = Value(std::u16string(3000, u'\u4e2d'));
        ASSERT_TRUE(Run([&] { return data_->update(first, longer); }).ok());
        auto rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        // The scan must report the moved row under its first id, and once only: the size check
        // above would see a third row if the moved copy were listed as well.
        EXPECT_EQ(rows[0].id, first);
        EXPECT_EQ(std::get<std::u16string>(rows[0].values[2]), std::u16string(length, u'x'));
        EXPECT_EQ(std::get<std::u16string>(rows[0].values[5]), std::u16string(3000, u'\u4e2d'));
        EXPECT_EQ(std::get<std::u16string>(rows[0].values[1]), u"type");
        // Read by where it lies, the moved row is found through its old slot.
        EXPECT_EQ(data_->readRow(first, {2, 0}).value(),
                  (std::vector<Value>{Value(std::u16string(length, u'x')), Value(std::int64_t{1})}));
        ExpectClean();
    }
    ASSERT_TRUE(Run([&] { return data_->remove(first); }).ok());
    ASSERT_EQ(Rows().size(), 1u);
    // The removed row's id gives NotFound, while column 7 of a live row, one past the last of 0 to
    // 6, is the caller's mistake and gives InvalidArgument.
    EXPECT_EQ(data_->readRow(first, {2}).status().code(), base::StatusCode::NotFound);
    EXPECT_EQ(data_->readRow(Rows()[0].id, {7}).status().code(), base::StatusCode::InvalidArgument);
    ExpectClean();
}

TEST_F(CardTableTest, RewritingTheSameMemoAddsNoPages) {
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"a", std::u16string(5000, u'q'))); }).ok());
    // Counted after the insert, so the memo's own pages are included. If each of the 20 rewrites
    // took new pages without reusing the old ones, the count would grow.
    const std::uint32_t pages = db_->pager().pageCount();
    Values same(7);
    same[5] = Value(std::u16string(5000, u'q'));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Run([&] { return data_->update(Rows()[0].id, same); }).ok());
    EXPECT_EQ(db_->pager().pageCount(), pages);
    EXPECT_EQ(std::get<std::u16string>(Rows()[0].values[5]), std::u16string(5000, u'q'));
    ExpectClean();
}

TEST_F(CardTableTest, OverlongTextFailsAndChangesNothing) {
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"keep")); }).ok());
    // A full copy of the file, so the comparison below covers every byte, not only the rows.
    const Bytes before = FileBytes();
    // One character over the limit. Insert and update are both tried, each on a different column,
    // since either could miss the check.
    Values too_long = Card(std::u16string(256, u'a'));
    EXPECT_EQ(Run([&] { return data_->insert(too_long); }).code(), base::StatusCode::InvalidArgument);
    Values update(7);
    update[6] = Value(std::u16string(256, u'z'));
    EXPECT_FALSE(Run([&] { return data_->update(Rows()[0].id, update); }).ok());
    EXPECT_EQ(FileBytes(), before);
    // 255 characters is the limit, not beyond it.
    EXPECT_TRUE(Run([&] { return data_->insert(Card(std::u16string(255, u'a'))); }).ok());
}

TEST_F(CardTableTest, PrimaryKeyRefusesARepeatedId) {
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"one")); }).ok());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"two")); }).ok());
    const Bytes before = FileBytes();
    Values repeat = Card(u"again");
    // IDs 1 and 2 are taken, so an explicit 1 collides. The refused insert must leave the file as
    // it was, although it fails on an index and not on the values themselves.
    repeat[0] = Value(std::int64_t{1});
    EXPECT_EQ(Run([&] { return data_->insert(repeat); }).code(), base::StatusCode::InvalidArgument);
    EXPECT_EQ(FileBytes(), before);
    // A given ID above the counter carries it along: after 10 the next automatic one is 11.
    // Compare the -5 in the first test, which leaves it alone.
    repeat[0] = Value(std::int64_t{10});
    ASSERT_TRUE(Run([&] { return data_->insert(repeat); }).ok());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"after")); }).ok());
    EXPECT_EQ(std::get<std::int64_t>(Rows().back().values[0]), 11);
    ExpectClean();
}

TEST_F(CardTableTest, AbandonedStatementLeavesFileAndCountersAlone) {
    const Bytes before = FileBytes();
    ASSERT_TRUE(db_->beginStatement().ok());
    // The long memo makes the statement need pages of its own before it is abandoned, so both the
    // content and the size of the file have to come back.
    ASSERT_TRUE(data_->insert(Card(u"gone", std::u16string(20000, u'm'))).ok());
    db_->abandonStatement();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(Rows().empty());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"kept")); }).ok());
    // The abandoned insert had drawn ID 1; a counter also kept in memory must go back with the
    // file, or this row would get 2.
    EXPECT_EQ(std::get<std::int64_t>(Rows()[0].values[0]), 1);
    ExpectClean();
}

TEST_F(CardTableTest, MemosOfEverySizeReadBack) {
    // Covers the empty memo, two pairs of lengths one character apart, a memo far larger than a
    // page, and text that needs two bytes per character, alone and mixed with ASCII.
    const std::u16string memos[] = {u"", std::u16string(64, u'a'), std::u16string(65, u'b'), std::u16string(1908, u'c'),
                                    std::u16string(1909, u'\u6c49'), std::u16string(100000, u'd'), u"\u4e2d\u6587 mixed"};
    for (const auto& memo : memos) ASSERT_TRUE(Run([&] { return data_->insert(Card(u"m", memo)); }).ok());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), std::size(memos));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(std::get<std::u16string>(rows[i].values[5]), memos[i]) << i;
    ExpectClean();
}

// With one card's memo pointing where no long value is, only reads of that memo fail:
// a scan decodes the columns it is asked for, and only of the rows its test accepts.
TEST_F(CardTableTest, AScanReadsOnlyTheColumnsAndRowsItIsAskedFor) {
    // This memo is too long to stay in the row, so the row has a pointer that can be damaged. The
    // second card keeps its memo inline and stays readable.
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"long", std::u16string(3000, u'g'))); }).ok());
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"short", u"inline")); }).ok());
    // Damage is done to a copy; the fixture's own database keeps its bytes.
    Bytes bytes = FileBytes();
    const RowId long_card = Rows()[0].id;
    const TableDef def = static_cast<Table*>(data_)->definition().value();
    const ByteView page = ByteView(bytes).sub(std::size_t{long_card.page} * layout::kPageSize, layout::kPageSize);
    const Slot slot = ReadSlot(page, long_card.row).value();
    // Splitting by id order puts the fields at the same positions as in Card, so field 5 is the
    // memo.
    const auto fields = SplitRow(def, def.byId(), page.sub(slot.start, slot.length()));
    ASSERT_TRUE(fields.ok());
    // A view into `bytes`, not a copy, which is why the distance between the two data pointers
    // below is the offset in the file. It holds only until `bytes` is moved into the new database.
    const ByteView memo = fields.value()[5].bytes;
    // An inline memo has no pointer in use, so overwriting that field would not cause the failure
    // the test needs.
    ASSERT_NE(memo.u8(layout::long_value::kKind), layout::long_value::kKindInline);
    // Row 0 of the card's own page: a data page, but not one of long values.
    PutU32(bytes, static_cast<std::size_t>(memo.data() - bytes.data()) + layout::long_value::kPointer,
           long_card.page << 8);
    auto damaged = Database::Open(std::make_unique<MemFile>(std::move(bytes)), u"pw");
    ASSERT_TRUE(damaged.ok()) << damaged.status().message();
    // Refers to a table inside `damaged`, which has to stay alive to the end of the test.
    TableAccess& table = *damaged.value()->table("mb_data").value();
    const auto account_is = [](std::u16string account) {
        // Captures the account by value, because the test runs after this function has returned.
        return RowRequest::Test{2, [account](const Value& v) { return v == Value(account); }};
    };
    // Returns the status beside the rows, so that the cases below can look at a failed scan
    // without stopping the test.
    const auto scan = [&](RowRequest request) {
        std::vector<std::vector<Value>> rows;
        const base::Status status = table.scan(request, [&](RowId, const std::vector<Value>& values) {
            rows.push_back(values);
            return true;
        });
        return std::make_pair(status, rows);
    };

    // Without column 5 in the request the damaged memo is not decoded, and both cards are listed.
    const auto [listed, list] = scan({{0, 2}, std::nullopt});
    ASSERT_TRUE(listed.ok()) << listed.message();
    EXPECT_EQ(list, (std::vector<std::vector<Value>>{{Value(std::int64_t{1}), Value(u"long")},
                                                     {Value(std::int64_t{2}), Value(u"short")}}));
    // Column 5 is asked for here, but the damaged card fails the account test first, so its memo
    // is left alone.
    const auto [found, short_card] = scan({{5, 2}, account_is(u"short")});
    ASSERT_TRUE(found.ok()) << found.message();
    EXPECT_EQ(short_card, (std::vector<std::vector<Value>>{{Value(u"inline"), Value(u"short")}}));
    // With no columns requested the test column is still read; no account matches, so no row is
    // delivered.
    const auto [tested_only, none] = scan({{}, account_is(u"nobody")});
    EXPECT_TRUE(tested_only.ok());
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(table.readRow(long_card, {2, 0}).value(), (std::vector<Value>{Value(u"long"), Value(std::int64_t{1})}));
    // The same row as in the line above, now with its memo: only this read meets the bad pointer.
    EXPECT_EQ(table.readRow(long_card, {5}).status().code(), base::StatusCode::Corrupt);
    EXPECT_EQ(scan(RowRequest::AllColumns(7)).first.code(), base::StatusCode::Corrupt);
    // Here the test accepts the damaged card, so its memo must be decoded and the scan fails.
    EXPECT_EQ(scan({{5}, account_is(u"long")}).first.code(), base::StatusCode::Corrupt);
    EXPECT_EQ(scan({{0, 7}, std::nullopt}).first.code(), base::StatusCode::InvalidArgument);
    // The test's column is checked against the table as the requested ones are: 9 is refused even
    // though the test itself would accept any value.
    EXPECT_EQ(scan({{0}, RowRequest::Test{9, [](const Value&) { return true; }}}).first.code(),
              base::StatusCode::InvalidArgument);
}

TEST_F(CardTableTest, TextIsCompressedOnlyWhereTheColumnAllowsIt) {
    ASSERT_TRUE(Run([&] { return data_->insert(Card(u"plain ascii", u"g", u"A,B,C,D")); }).ok());
    auto table = db_->tableAt(data_->columns().empty() ? 0 : static_cast<Table*>(data_)->page());
    ASSERT_TRUE(table.ok());
    auto def = table.value()->definition();
    ASSERT_TRUE(def.ok());
    const RowId id = Rows()[0].id;
    auto page = db_->pager().page(id.page);
    ASSERT_TRUE(page.ok());
    const std::uint16_t slot = page->u16(layout::data::kSlotTable);
    // Holds only because the page has a single row: rows fill a page from its end, so the one in
    // the first slot runs from its start to the end of the page.
    const ByteView row = page->sub(slot, layout::kPageSize - slot);
    const auto columns = def->byId();
    auto fields = SplitRow(def.value(), columns, row);
    ASSERT_TRUE(fields.ok());
    const ByteView account = fields.value()[2].bytes;
    // The bytes as stored, before decoding; a decoded value would look the same compressed or not.
    const ByteView letter = fields.value()[6].bytes;
    // "plain ascii" has 11 characters: 13 bytes with the marker, against 22 uncompressed.
    EXPECT_EQ(account.size(), 2u + 11u);  // FF FE marker, one byte per character
    EXPECT_EQ(account.u8(0), 0xFF);
    // "A,B,C,D" has 7 characters at two bytes each, 14 in all, although it is plain ASCII too.
    EXPECT_EQ(letter.size(), 2u * 7u);  // no compression on this column
}

TEST_F(CardTableTest, ThousandsOfRowsSplitTheIndexAndStayConsistent) {
    ASSERT_TRUE(Run([&] {
        // All 3000 inserts share one statement, and a failure leaves the lambda at once, so Run
        // abandons them together. Accounts run from 4 to 53 characters, which varies the row size.
        for (int i = 0; i < 3000; ++i) BASE_RETURN_IF_ERROR(data_->insert(Card(u"acct" + std::u16string(i % 50, u'z'))));
        return base::Status::Ok();
    }).ok());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3000u);
    ASSERT_TRUE(Run([&] {
        // Takes rows 0, 3, 6 and so on up to 2997: 1000 rows go and 2000 stay. The ids come from
        // the scan above and must stay valid while other rows are removed.
        for (std::size_t i = 0; i < rows.size(); i += 3) BASE_RETURN_IF_ERROR(data_->remove(rows[i].id));
        return base::Status::Ok();
    }).ok());
    EXPECT_EQ(Rows().size(), 2000u);
    ExpectClean();
}

// A table Access made with several indexes, ignore-nulls ones among them: the
// definition re-read after each index insert left the column list dangling, and
// updates and deletes of rows with all-null keys expected entries such an index
// never holds.
TEST(AccessTable, RowsWithAndWithoutNullKeysKeepEveryIndexRight) {
    const auto dir = testing::FixtureDir();
    // Without the sample files the test is skipped, not failed.
    if (!dir) GTEST_SKIP() << "no Jet 4 sample files";
    // Opened read-only and copied into memory, so the changes below do not reach the sample on
    // disk.
    auto file = OpenDiskFile((*dir / "testIndexPropertiesV2000.mdb").string(), OpenMode::ReadOnly);
    ASSERT_TRUE(file.ok());
    const std::uint64_t size = file.value()->size().value();
    Bytes bytes(size);
    ASSERT_TRUE(file.value()->read(0, bytes).ok());
    auto db = Database::Open(std::make_unique<MemFile>(std::move(bytes)), u"");
    ASSERT_TRUE(db.ok());
    auto* table = static_cast<Table*>(db.value()->table("TableIgnoreNulls2").value());
    ASSERT_TRUE(db.value()->beginStatement().ok());
    // insertRow gives back the new row's id, which the updates below need. One row starts with
    // keys and the other without, so each can cross over to the other state.
    auto with_keys = table->insertRow({Value(u"r1"), Value(u"d1"), Value(std::int64_t{11})});
    auto null_keys = table->insertRow({Value(u"r2"), Value(), Value()});
    ASSERT_TRUE(with_keys.ok()) << with_keys.status().message();
    ASSERT_TRUE(null_keys.ok()) << null_keys.status().message();
    // From null keys to real ones: the indexes that ignore nulls had no entry for this row and
    // must gain one.
    EXPECT_TRUE(table->update(null_keys.value(), {std::nullopt, Value(u"d2"), Value(std::int64_t{12})}).ok());
    // The opposite way: the entries must go, and no new ones may take their place in an index that
    // ignores nulls.
    EXPECT_TRUE(table->update(with_keys.value(), {std::nullopt, Value(), Value()}).ok());
    // By now this row has only null keys, so its removal must not expect an entry in those
    // indexes.
    EXPECT_TRUE(table->remove(with_keys.value()).ok());
    ASSERT_TRUE(db.value()->commitStatement().ok());
    const auto report = CheckDatabase(*db.value());
    EXPECT_TRUE(report.ok()) << report.problems.front();
}

// Access writes index pages with prefix compression, so a leaf may hold more entries
// than fit once written out whole. A card table whose ID index is one such leaf at
// the root: the keys of IDs below 65536 share their first three bytes.
struct CompressedLeaf {
    std::unique_ptr<Database> db;
    // Borrowed from `db` above.
    Table* table = nullptr;
    // In insertion order: rows[i] has ID i + 1.
    std::vector<RowId> rows;
    std::vector<Bytes> entries;  // as they were before compression
    // The index's root when the leaf was made. A split can change it, so after an insert it has to
    // be read again from the definition.
    std::uint32_t root = 0;
};

// Fills an out parameter because the ASSERT macros need a function that returns void. A failed one
// only leaves this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
void MakeCompressedLeaf(CompressedLeaf& out) {
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(u"", cards::CardSchema()).value()), u"");
    ASSERT_TRUE(db.ok());
    out.db = std::move(db.value());
    out.table = static_cast<Table*>(out.db->table("mb_data").value());
    ASSERT_TRUE(out.db->beginStatement().ok());
    for (int i = 0; i < 600; ++i) {
        out.rows.push_back(
            out.table->insertRow({std::nullopt, Value(u"t"), Value(u"a"), Value(), Value(), Value(), Value()}).value());
    }
    ASSERT_TRUE(out.db->commitStatement().ok());

    const TableDef def = out.table->definition().value();
    out.root = def.real_indexes[0].root_page;
    // Must be read before the root page is cleared below: these entries are all that the new leaf
    // is built from.
    auto entries = ReadLeafEntries(out.db->pager(), out.root);
    ASSERT_TRUE(entries.ok());
    out.entries = std::move(entries).value();
    constexpr std::size_t kPrefix = 3;
    ASSERT_TRUE(out.db->beginStatement().ok());
    auto page = out.db->pager().mutablePage(out.root).value();
    // The bitmap is filled by setting single bits, so old ones have to be gone first. Header
    // fields not set below stay zero.
    std::fill(page.begin(), page.end(), 0);
    page[layout::kPageTypeOffset] = layout::kPageTypeIndexLeaf;
    page[layout::kPageMarkerOffset] = layout::kPageMarker;
    PutU32(page, layout::index::kOwner, def.page);
    PutU16(page, layout::index::kPrefixLength, kPrefix);
    std::size_t at = 0;
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
        const Bytes& e = out.entries[i];
        // The first entry is written whole and supplies the prefix; the other 599 leave out their
        // first three bytes, which saves 1797 bytes.
        const std::size_t skip = i == 0 ? 0 : kPrefix;
        std::copy(e.begin() + static_cast<std::ptrdiff_t>(skip), e.end(), page.begin() + layout::index::kEntries + at);
        at += e.size() - skip;
        // `at` has already moved on, so the bit marks where this entry ends and the next one
        // starts. A first entry of 9 bytes sets bit 9, which is bit 1 of bitmap byte 1.
        page[layout::index::kEntryBitmap + at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
    }
    ASSERT_LE(at, layout::index::kEntryArea);
    ASSERT_TRUE(out.db->commitStatement().ok());
    // Proves the point of the set-up: written out whole, the same entries would not fit on one
    // page.
    ASSERT_GT(out.entries.size() * out.entries.front().size(), layout::index::kEntryArea);
}

// Changing such a leaf is refused (the statement fails and nothing is written); it
// used to stop the program. Inserts that split it where both halves fit still work.
TEST(AccessTable, ALeafThatOnlyFitsCompressedIsSplitOrRefusedNeverOverfilled) {
    CompressedLeaf leaf;
    ASSERT_NO_FATAL_FAILURE(MakeCompressedLeaf(leaf));
    Database& db = *leaf.db;

    // Removing an entry leaves a page too full to write out whole: refused.
    ASSERT_TRUE(db.beginStatement().ok());
    // rows[10] is ID 11, well inside the leaf, so the page still has nearly all its entries.
    EXPECT_EQ(leaf.table->remove(leaf.rows[10]).code(), base::StatusCode::Unsupported);
    // The refused statement is still open and must be closed before the next one begins.
    db.abandonStatement();
    // Appending splits it where both halves fit.
    ASSERT_TRUE(db.beginStatement().ok());
    // The new row gets ID 601, whose key sorts after all the others.
    ASSERT_TRUE(leaf.table->insert({std::nullopt, Value(u"t"), Value(u"b"), Value(), Value(), Value(), Value()}).ok());
    ASSERT_TRUE(db.commitStatement().ok());
    // The root is read again from the definition, since the split may have given the index a new
    // one.
    auto after = ReadLeafEntries(db.pager(), leaf.table->definition().value().real_indexes[0].root_page);
    ASSERT_TRUE(after.ok());
    // 601 entries: none lost or doubled by the split, and the order below shows that the new one
    // went to its place.
    EXPECT_EQ(after->size(), leaf.entries.size() + 1);
    EXPECT_TRUE(std::is_sorted(after->begin(), after->end()));
}

// Lookups search a compressed leaf where it lies: every key is there, and the keys
// just outside them (IDs 0 and 601) are not.
TEST(AccessTable, LookupsFindEveryKeyOfACompressedLeaf) {
    CompressedLeaf leaf;
    ASSERT_NO_FATAL_FAILURE(MakeCompressedLeaf(leaf));
    const auto key_of = [](const Bytes& entry) {
        // An entry is the key followed by the row id, and the lookup takes the key alone, so the
        // tail is cut off.
        return Bytes(entry.begin(), entry.end() - static_cast<std::ptrdiff_t>(layout::index::kRowIdSize));
    };
    for (const Bytes& entry : leaf.entries) {
        EXPECT_TRUE(IndexHasKey(leaf.db->pager(), leaf.root, key_of(entry)).value());
    }
    Bytes below = key_of(leaf.entries.front());
    // The key ends with the low byte of the ID. For ID 1 it drops to 0; for ID 600, which is
    // 0x258, it goes from 0x58 to 0x59, making 601. Neither step needs a borrow or a carry, so
    // changing one byte is enough.
    --below.back();
    Bytes above = key_of(leaf.entries.back());
    ++above.back();
    for (const Bytes& absent : {below, above}) EXPECT_FALSE(IndexHasKey(leaf.db->pager(), leaf.root, absent).value());
}

}  // namespace
}  // namespace jet
