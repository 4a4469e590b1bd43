/*
 * Checks the built template in three ways: against an empty database made by the Jet engine, by
 * opening it as a client would, and by building it twice. The engine comparison goes page by page
 * and blanks only bytes that Jet leaves undefined, so a difference anywhere else fails. It is
 * skipped when the sample files are absent; the other tests work from memory alone.
 */
#include "jet/tools/template_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/table/database.h"
#include "jet/format/layout.h"
#include "jet/table/table_def.h"
#include "jet/testing/fixtures.h"

namespace jet {
namespace {

namespace t = layout::tdef;

Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The view points into file, so file must outlive it. The page comparison copies both pages before
// it patches them.
ByteView PageOf(const Bytes& file, std::uint32_t page) {
    return ByteView(file).sub(page * layout::kPageSize, layout::kPageSize);
}

// Blanks the bytes of a TDEF that Jet fills from stale buffers: fixed offsets of
// variable columns, the order byte of unused index column slots and the unknown word
// at +42 of each real index.
Bytes WithoutGarbage(ByteView tdef_page) {
    Bytes page = tdef_page.copy();
    auto def = ParseTableDef(tdef_page, 0);
    EXPECT_TRUE(def.ok());
    if (!def.ok()) return page;
    // Column descriptors start after the header and one count block per real index, and pos then
    // steps through them in descriptor order.
    std::size_t pos = t::kHeaderSize + def->real_indexes.size() * t::kCountBlockSize;
    for (const auto& c : def->columns) {
        // A fixed column keeps its offset, so a wrong record layout still shows up as a
        // difference.
        if (!c.fixed()) PutU16(page, pos + t::kColumnFixedOffset, 0);
        pos += t::kColumnSize;
    }
    for (std::size_t r = 0; r < def->real_indexes.size(); ++r) {
        const std::size_t block = RealIndexBlockOffset(def.value(), r);
        // Starts at the first unused slot: an index over two columns keeps slots 0 and 1 and has
        // the order byte blanked from slot 2 on.
        for (std::size_t s = def->real_indexes[r].columns.size(); s < t::kRealIndexColumnSlots; ++s) {
            page[block + t::kRealIndexColumns + s * t::kRealIndexColumnSlotSize + 2] = 0;
        }
        PutU32(page, block + 42, 0);
    }
    return page;
}

TEST(TemplateBuilder, EngineCatalogMatchesJetPageByPage) {
    const auto dir = testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    const Bytes jet = ReadAll(*dir / "adox_jet4.mdb");
    ASSERT_EQ(jet.size(), 16 * layout::kPageSize);
    auto ours = BuildTemplate(u"", {});
    ASSERT_TRUE(ours.ok()) << ours.status().message();

    for (std::uint32_t page = 0; page < 16; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Bytes a = PageOf(jet, page).copy();
        Bytes b = PageOf(ours.value(), page).copy();
        if (page == 0) {
            // Jet marks the commit slot of the session that made the file.
            for (std::size_t i = 0; i < 2; ++i) a[layout::header::kCommitTable + i] = b[layout::header::kCommitTable + i];
        }
        if (a[0] == layout::kPageTypeTableDef) {
            a = WithoutGarbage(a);
            b = WithoutGarbage(b);
        }
        EXPECT_EQ(a, b);
    }
}

TEST(TemplateBuilder, CardTemplateHasTheTwoTablesAndChecksClean) {
    auto bytes = BuildTemplate(u"card-pw", cards::CardSchema());
    ASSERT_TRUE(bytes.ok()) << bytes.status().message();
    // 48 pages of 4096 bytes: the 16 catalog pages and 32 more for the two tables.
    EXPECT_EQ(bytes->size(), 196608u);

    // Each open gets its own MemFile over the same bytes, so the refused attempt cannot affect the
    // next one.
    EXPECT_FALSE(Database::Open(std::make_unique<MemFile>(bytes.value()), u"wrong").ok());
    auto db = Database::Open(std::make_unique<MemFile>(bytes.value()), u"card-pw");
    ASSERT_TRUE(db.ok()) << db.status().message();
    auto tables = db.value()->userTables();
    ASSERT_TRUE(tables.ok());
    ASSERT_EQ(tables->size(), 2u);
    EXPECT_EQ(tables.value()[0].name, u"mb_data");
    EXPECT_EQ(tables.value()[1].name, u"mb_types");

    // Asks in capitals for the table stored as mb_data, so the lookup has to ignore case.
    auto data = db.value()->table("MB_DATA");
    ASSERT_TRUE(data.ok());
    std::vector<std::string> names;
    for (const auto& c : data.value()->columns()) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "mb_type", "mb_account", "mb_sn", "mb_xandy", "mb_text", "mb_letter"}));
    EXPECT_TRUE(data.value()->columns()[0].auto_number);
    EXPECT_EQ(data.value()->columns()[5].type, ColumnType::Memo);
    EXPECT_EQ(data.value()->columns()[6].max_length, 255);

    const auto report = CheckDatabase(*db.value());
    // The message is evaluated only on failure, so front() is not called on a passing report.
    EXPECT_TRUE(report.ok()) << report.problems.front();
}

// Fails if a clock reading or a random value finds its way into the output.
TEST(TemplateBuilder, SameInputSameBytes) {
    auto a = BuildTemplate(u"x", cards::CardSchema());
    auto b = BuildTemplate(u"x", cards::CardSchema());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value(), b.value());
}

}  // namespace
}  // namespace jet
