// The structural check is the oracle of the write tests, so it must see each kind of
// damage it claims to see.
#include "jet/tools/check.h"

#include <gtest/gtest.h>

#include <functional>

#include "cards/card_schema.h"
#include "jet/format/data_page.h"
#include "jet/table/index_key.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/table/row.h"
#include "jet/table/table.h"
#include "jet/tools/template_builder.h"

namespace jet {
namespace {

// The bytes of an undamaged database with the positions at which the tests alter it; each case
// works on its own copy of the bytes.
struct Sample {
    Bytes bytes;
    std::uint32_t tdef = 0;
    RowId first;
    std::uint32_t chain_page = 0;  // an LVAL page holding a chained memo's first chunk
};

// Five rows are inserted through the ordinary write path. U+4E2D lies above 0xFF and cannot be
// stored in one byte, so each memo of 9000 characters takes 18000 bytes and has to be chained over
// long-value rows.
Sample MakeSample() {
    Sample s;
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(u"", cards::CardSchema()).value()), u"");
    EXPECT_TRUE(db.ok());
    auto* table = static_cast<Table*>(db.value()->table("mb_data").value());
    s.tdef = table->page();
    EXPECT_TRUE(db.value()->beginStatement().ok());
    for (int i = 0; i < 5; ++i) {
        auto id = table->insertRow({std::nullopt, Value(u"t"), Value(u"a"), Value(u"s"), Value(u"x"),
                                    Value(std::u16string(9000, u'\u4e2d')), Value(u"l")});
        EXPECT_TRUE(id.ok());
        if (i == 0) s.first = id.value();
    }
    EXPECT_TRUE(db.value()->commitStatement().ok());
    // Copied after the commit, so that the bytes hold the finished statement and outlive the
    // database.
    s.bytes = static_cast<MemFile&>(db.value()->pager().file()).contents();
    // The chain starts where the first row's memo descriptor points.
    const ByteView page = ByteView(s.bytes).sub(s.first.page * layout::kPageSize, layout::kPageSize);
    const Slot slot = ReadSlot(page, s.first.row).value();
    const auto def = table->definition().value();
    const auto fields = SplitRow(def, def.byId(), page.sub(slot.start, slot.length())).value();
    // Field 5 is the memo, the sixth value given to insertRow. Its descriptor holds the packed
    // page and row of the first chunk.
    s.chain_page = PageOf(fields[5].bytes.u32(layout::long_value::kPointer));
    return s;
}

// The span writes straight into `bytes`, so it must be taken again after a resize, which may move
// the buffer.
std::span<std::uint8_t> PageSpan(Bytes& bytes, std::uint32_t page) {
    return std::span<std::uint8_t>(bytes).subspan(page * layout::kPageSize, layout::kPageSize);
}

TEST(CheckDatabase, SeesEachKindOfDamage) {
    const Sample sample = MakeSample();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Each change upsets one figure or link and leaves the rest intact: the row count becomes 6
    // where five rows live, and the AutoNumber counter drops to 2, below numbers already in use.
    const Case cases[] = {
        {"row count", [&](Bytes& b) { PutU32(PageSpan(b, sample.tdef), layout::tdef::kRowCount, 6); }},
        {"AutoNumber counter", [&](Bytes& b) { PutU32(PageSpan(b, sample.tdef), layout::tdef::kLastAutoNumber, 2); }},
        {"free-space figure", [&](Bytes& b) { PutU16(PageSpan(b, sample.first.page), layout::data::kFreeSpace, 7); }},
        {"used page marked free",
         [&](Bytes& b) {
             auto page = PageSpan(b, 1);
             const Slot slot = ReadSlot(ByteView(page), 0).value();
             // Row 0 of page 1 is taken as the global free map. A page's bit lies in byte page / 8
             // under the mask 1 << (page % 8): page 11 would be byte 1, mask 0x08.
             page[slot.start + layout::usage_map::kInlineBitmap + sample.first.page / 8] |=
                 static_cast<std::uint8_t>(1u << (sample.first.page % 8));
         }},
        {"deleted row still indexed",
         [&](Bytes& b) { AddSlotFlags(PageSpan(b, sample.first.page), sample.first.row, layout::data::kSlotDeleted); }},
        {"long-value chain loops",
         [&](Bytes& b) {
             auto page = PageSpan(b, sample.chain_page);
             const Slot slot = ReadSlot(ByteView(page), 0).value();
             // A chunk starts with the pointer to the next one. Made to name its own row, it gives
             // a chain without end, which the reader must notice rather than follow.
             PutU32(page, slot.start, MakePageRow(sample.chain_page, 0));
         }},
    };
    Bytes clean = sample.bytes;
    {
        auto db = Database::Open(std::make_unique<MemFile>(clean), u"");
        ASSERT_TRUE(db.ok());
        const auto report = CheckDatabase(*db.value());
        // The untouched sample has to pass first, or the failures below would prove nothing. The
        // streamed text is evaluated just when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(report.ok()) << report.problems.front();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one damage from hiding behind another.
        Bytes damaged = sample.bytes;
        c.damage(damaged);
        auto db = Database::Open(std::make_unique<MemFile>(damaged), u"");
        ASSERT_TRUE(db.ok());
        // This asks for some problem, not a particular one, since one damage may be reported in
        // several ways.
        EXPECT_FALSE(CheckDatabase(*db.value()).ok());
    }
}

// What Access leaves behind is told apart from damage: the file passes, with a note.
TEST(CheckDatabase, NotesWhatIsHarmless) {
    const Sample sample = MakeSample();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        const char* note;
    };
    const Case cases[] = {
        {"system table's row count stale",
         [](Bytes& b) { PutU32(PageSpan(b, layout::catalog::kAcesPage), layout::tdef::kRowCount, 1); },
         "table MSysACEs: holds"},
        {"map bitmap page marked free",
         [](Bytes& b) {
             // Pages count from 0, so the old page count is the number of the page about to be
             // appended; it has to be worked out before the resize. The new page is zeros except
             // for its type byte.
             const auto bitmap = static_cast<std::uint32_t>(b.size() / layout::kPageSize);
             b.resize(b.size() + layout::kPageSize);
             PageSpan(b, bitmap)[layout::kPageTypeOffset] = layout::kPageTypeMapBitmap;
             auto page = PageSpan(b, 1);
             const Slot slot = ReadSlot(ByteView(page), 0).value();
             // No table claims the appended page, so the checker gets past its ownership test and
             // reaches the one for bitmaps.
             page[slot.start + layout::usage_map::kInlineBitmap + bitmap / 8] |= static_cast<std::uint8_t>(1u << (bitmap % 8));
         },
         "holds a usage map's bitmap but is marked free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes changed = sample.bytes;
        c.change(changed);
        auto db = Database::Open(std::make_unique<MemFile>(changed), u"");
        ASSERT_TRUE(db.ok());
        const auto report = CheckDatabase(*db.value());
        EXPECT_TRUE(report.ok()) << report.problems.front();
        // Exactly one note means that the change caused it and the sample itself gives none.
        ASSERT_EQ(report.notes.size(), 1u);
        EXPECT_NE(report.notes.front().find(c.note), std::string::npos) << report.notes.front();
    }
}

}  // namespace
}  // namespace jet
