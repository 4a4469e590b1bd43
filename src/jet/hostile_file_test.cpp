// Damaged and hostile files: whatever their bytes, reading, writing, checking and
// compacting them ends in a status, never a crash or a write outside a page (run
// under the sanitizers). Each targeted case below is a fault that was found once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/testing/damaged_files.h"
#include "jet/tools/compaction.h"
#include "jet/format/data_page.h"
#include "jet/table/database.h"
#include "jet/format/layout.h"
#include "jet/table/table.h"
#include "jet/table/table_def.h"
#include "jet/tools/template_builder.h"
#include "jet/storage/usage_map.h"

namespace jet {
namespace {

namespace d = layout::data;

// Byte-level helpers over a whole file.
std::span<std::uint8_t> PageBytes(Bytes& file, std::uint32_t page) {
    return std::span<std::uint8_t>(file).subspan(static_cast<std::size_t>(page) * layout::kPageSize, layout::kPageSize);
}

std::vector<std::optional<Value>> Card(int i) {
    return {std::nullopt, Value(u"t"), Value(u"acct" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))),
            Value(u"sn"), Value(u"x"), Value(std::u16string(static_cast<std::size_t>(i % 4) * 1500, u'm')), Value(u"L")};
}

struct Sample {
    Bytes bytes;
    TableDef cards;  // mb_data's definition
    RowId first;     // its first row
};

// A card file with rows, moved rows, deleted rows and memos in every form.
Sample MakeSample() {
    Sample s;
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(u"", cards::CardSchema()).value()), u"");
    auto* table = static_cast<Table*>(db.value()->table("mb_data").value());
    EXPECT_TRUE(db.value()->beginStatement().ok());
    std::vector<RowId> rows;
    for (int i = 0; i < 16; ++i) rows.push_back(table->insertRow(Card(i)).value());
    for (std::size_t i = 0; i < rows.size(); i += 4) {
        std::vector<std::optional<Value>> grown(7);
        grown[4] = Value(std::u16string(250, u'g'));
        EXPECT_TRUE(table->update(rows[i], grown).ok());
        EXPECT_TRUE(table->remove(rows[i + 1]).ok());
    }
    EXPECT_TRUE(db.value()->commitStatement().ok());
    s.cards = table->definition().value();
    EXPECT_TRUE(table->scan([&](RowId id, const std::vector<Value>&) {
                         s.first = id;
                         return false;
                     }).ok());
    s.bytes = static_cast<MemFile&>(db.value()->pager().file()).contents();
    return s;
}

// Everything a program does with a file: read every table, check, compact, then
// insert, update and delete in each card table. Returns the first failure, if any.
base::Status UseEverything(Bytes bytes) {
    BASE_ASSIGN_OR_RETURN(auto db, Database::Open(std::make_unique<MemFile>(std::move(bytes)), u""));
    base::Status first;
    auto note = [&](const base::Status& s) {
        if (first.ok() && !s.ok()) first = s;
    };
    auto catalog = db->catalog();
    note(catalog.status());
    if (catalog.ok()) {
        for (const auto& entry : catalog.value()) {
            if ((entry.type & 0x7F) != layout::catalog::kTypeTable) continue;
            auto table = db->tableAt(entry.tdef_page());
            note(table.status());
            if (table.ok()) note(table.value()->scan([](RowId, const std::vector<Value>&) { return true; }));
        }
    }
    (void)CheckDatabase(*db);
    note(CompactInto(*db, u"").status());
    for (const char* name : {"mb_data", "mb_types"}) {
        auto table = db->table(name);
        note(table.status());
        if (!table.ok()) continue;
        std::optional<RowId> row;
        (void)table.value()->scan([&](RowId id, const std::vector<Value>&) {
            row = id;
            return false;
        });
        for (int step = 0; step < 3; ++step) {
            if (!db->beginStatement().ok()) break;
            std::vector<std::optional<Value>> values(table.value()->columns().size());
            if (values.size() > 1) values[1] = Value(std::u16string(100 + step * 80, u'w'));
            const base::Status s = step == 0   ? table.value()->insert(values)
                                   : step == 1 ? (row ? table.value()->update(*row, values) : base::Status::Ok())
                                               : (row ? table.value()->remove(*row) : base::Status::Ok());
            note(s);
            if (s.ok()) {
                note(db->commitStatement());
            } else {
                db->abandonStatement();
            }
        }
    }
    (void)CheckDatabase(*db);
    return first;
}

TEST(HostileFile, TheUndamagedSampleIsUsableThroughout) { EXPECT_TRUE(UseEverything(MakeSample().bytes).ok()); }

// A slot pointing past the end of its page: new rows went below the last slot's
// offset, and so beyond the page.
TEST(HostileFile, NewRowsStayInsideAPageWhoseSlotPointsPastIt) {
    Bytes page(layout::kPageSize);
    InitDataPage(page, 99);
    const Bytes row(10, 0xAB);
    ASSERT_TRUE(AppendRow(page, row).has_value());
    PutU16(page, d::kSlotTable, 0x1FF0);
    const auto added = AppendRow(page, row);
    ASSERT_TRUE(added.has_value());
    EXPECT_LE(ByteView(page).u16(d::kSlotTable + 2) & d::kSlotOffsetMask, layout::kPageSize - row.size());
}

// Found by fuzzing: a row whose predecessor's slot points past the page was read
// as reaching past the page too.
TEST(HostileFile, ARowEndingPastItsPageIsCorrupt) {
    Bytes page(layout::kPageSize);
    InitDataPage(page, 99);
    ASSERT_TRUE(AppendRow(page, Bytes(10, 1)).has_value());
    ASSERT_TRUE(AppendRow(page, Bytes(10, 2)).has_value());
    PutU16(page, d::kSlotTable, 0x1FF0);
    EXPECT_EQ(ReadSlot(ByteView(page), 1).status().code(), base::StatusCode::Corrupt);
    EXPECT_EQ(ReadSlots(ByteView(page)).status().code(), base::StatusCode::Corrupt);
}

// A reference usage map naming a data page as one of its bitmaps: setting a bit
// there changed that page's rows.
TEST(HostileFile, AReferenceMapIsNotWrittenThroughAPageOfAnotherKind) {
    const Sample sample = MakeSample();
    Bytes bytes = sample.bytes;
    auto holder = PageBytes(bytes, PageOf(sample.cards.owned_map));
    const Slot slot = ReadSlot(ByteView(holder), RowOf(sample.cards.owned_map)).value();
    holder[slot.start] = layout::usage_map::kTypeReference;
    for (std::size_t at = slot.start + layout::usage_map::kReferencePointers; at + 4 <= slot.end; at += 4) PutU32(holder, at, 0);
    PutU32(holder, slot.start + layout::usage_map::kReferencePointers, sample.first.page);
    const Bytes data_page(PageBytes(bytes, sample.first.page).begin(), PageBytes(bytes, sample.first.page).end());

    auto db = Database::Open(std::make_unique<MemFile>(bytes), u"");
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.value()->beginStatement().ok());
    const base::Status set =
        SetUsageMapBit(db.value()->pager(), db.value()->header().free_map, sample.cards.owned_map, 5, true);
    EXPECT_EQ(set.code(), base::StatusCode::Corrupt);
    auto after = db.value()->pager().page(sample.first.page);
    ASSERT_TRUE(after.ok());
    EXPECT_TRUE(std::equal(data_page.begin(), data_page.end(), after->data()));
    db.value()->abandonStatement();
    EXPECT_FALSE(UseEverything(bytes).ok());
}

// A definition giving a fixed column a length its type does not have: the new
// value's bytes did not fill the column's place and the row assembly stopped the
// program.
TEST(HostileFile, AFixedColumnOfTheWrongLengthRefusesNewValues) {
    const Sample sample = MakeSample();
    Bytes bytes = sample.bytes;
    TableDef def = sample.cards;
    for (auto& column : def.columns) {
        if (column.type_code == layout::type::kLong) column.length = 8;
    }
    auto page = EncodeTableDefPage(def);
    ASSERT_TRUE(page.ok()) << page.status().message();
    std::copy(page->begin(), page->end(), PageBytes(bytes, def.page).begin());

    auto db = Database::Open(std::make_unique<MemFile>(bytes), u"");
    ASSERT_TRUE(db.ok());
    auto* table = static_cast<Table*>(db.value()->table("mb_data").value());
    ASSERT_TRUE(db.value()->beginStatement().ok());
    EXPECT_EQ(table->insert(Card(1)).code(), base::StatusCode::Corrupt);
    db.value()->abandonStatement();
}

// Found by fuzzing: a catalog row naming page 0 as a table's definition gave an empty
// chain, whose length was then read.
TEST(HostileFile, ATableDefinitionAtPageZeroIsCorrupt) {
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(u"", cards::CardSchema()).value()), u"");
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.value()->tableAt(0).status().code(), base::StatusCode::Corrupt);
}

// Random damage to random pages, then reads and writes: never a crash, and every
// failure says the file is damaged.
TEST(HostileFile, RandomDamageWhileWritingIsReportedAsDamage) {
    const Bytes good = MakeSample().bytes;
    std::mt19937 random(20261216);
    std::map<base::StatusCode, int> outcomes;
    for (int round = 0; round < 80; ++round) {
        Bytes bytes = good;
        const std::uint32_t pages = static_cast<std::uint32_t>(bytes.size() / layout::kPageSize);
        const int hits = 1 + static_cast<int>(random() % 12);
        const std::uint32_t page = 1 + static_cast<std::uint32_t>(random() % (pages - 1));
        for (int i = 0; i < hits; ++i) PageBytes(bytes, page)[random() % layout::kPageSize] = static_cast<std::uint8_t>(random());
        const base::Status used = UseEverything(std::move(bytes));
        ++outcomes[used.code()];
        EXPECT_TRUE(testing::IsDamageOutcome(used.code())) << "round " << round << ": " << used.message();
    }
    EXPECT_GT(outcomes[base::StatusCode::Corrupt], 0) << "the damage was never noticed";
}

}  // namespace
}  // namespace jet
