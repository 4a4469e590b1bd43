// An inline usage map that outgrows its holder page must turn into a reference map
// without losing a page, and the bitmap page it takes must not stay free.
#include "jet/storage/usage_map.h"

#include <gtest/gtest.h>

#include "jet/format/data_page.h"
#include "jet/format/layout.h"

namespace jet {
namespace {

namespace um = layout::usage_map;

constexpr std::uint32_t kPages = 700;
constexpr std::uint32_t kHolderPage = 1;
constexpr std::uint32_t kGlobalFree = MakePageRow(kHolderPage, 0);
constexpr std::uint32_t kObjectMap = MakePageRow(kHolderPage, 2);

// Page 1 holds the global free map (every page from 4 on free), a row that leaves
// almost no room on the page, and an object map owning pages 2 and 3.
std::unique_ptr<Pager> CrowdedHolder() {
    auto pager = std::make_unique<Pager>(std::make_unique<MemFile>(Bytes(kPages * layout::kPageSize, 0)), kPages, 0);
    EXPECT_TRUE(pager->begin().ok());
    auto holder = pager->mutablePage(kHolderPage);
    EXPECT_TRUE(holder.ok());
    InitDataPage(holder.value(), 0);
    // Wide enough to count the pages past the end as free, as Jet's global map does.
    Bytes global = EmptyInlineMap();
    global.resize(um::kInlineBitmap + 96);
    std::fill(global.begin() + um::kInlineBitmap, global.end(), 0xFF);
    global[um::kInlineBitmap] = 0xF0;
    Bytes object = EmptyInlineMap();
    object[um::kInlineBitmap] = 0x0C;
    const Bytes filler(layout::kPageSize - 200, 0x55);
    EXPECT_TRUE(AppendRow(holder.value(), global).has_value());
    EXPECT_TRUE(AppendRow(holder.value(), filler).has_value());
    EXPECT_TRUE(AppendRow(holder.value(), object).has_value());
    return pager;
}

TEST(UsageMapTest, InlineMapThatNoLongerFitsBecomesAReferenceMap) {
    auto pager = CrowdedHolder();
    // Far beyond what the room left lets the inline bitmap reach.
    ASSERT_TRUE(SetUsageMapBit(*pager, kGlobalFree, kObjectMap, 690, true).ok());

    auto holder = pager->page(kHolderPage);
    ASSERT_TRUE(holder.ok());
    auto slot = ReadSlot(holder.value(), RowOf(kObjectMap));
    ASSERT_TRUE(slot.ok());
    EXPECT_EQ(holder->u8(slot->start + um::kType), um::kTypeReference);

    auto owned = ReadUsageMap(*pager, kObjectMap);
    ASSERT_TRUE(owned.ok()) << owned.status().message();
    EXPECT_EQ(owned.value(), (std::vector<std::uint32_t>{2, 3, 690}));

    // The bitmap page was appended at the end; the global map must not offer it.
    const std::uint32_t bitmap_page = kPages;
    ASSERT_EQ(pager->pageCount(), kPages + 1);
    EXPECT_EQ(pager->page(bitmap_page)->u8(layout::kPageTypeOffset), layout::kPageTypeMapBitmap);
    auto contains = UsageMapContains(*pager, kGlobalFree, bitmap_page);
    ASSERT_TRUE(contains.ok());
    EXPECT_FALSE(contains.value());

    // Later changes go to the bitmap page.
    ASSERT_TRUE(SetUsageMapBit(*pager, kGlobalFree, kObjectMap, 3, false).ok());
    owned = ReadUsageMap(*pager, kObjectMap);
    ASSERT_TRUE(owned.ok());
    EXPECT_EQ(owned.value(), (std::vector<std::uint32_t>{2, 690}));
    EXPECT_TRUE(pager->commit().ok());
}

}  // namespace
}  // namespace jet
