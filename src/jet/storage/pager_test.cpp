#include "jet/storage/pager.h"

#include <gtest/gtest.h>

namespace jet {
namespace {

// readInto bypasses the cache, so it must still see what the statement changed and
// forget it when the statement is abandoned.
TEST(Pager, ReadIntoSeesTheStatementsPagesOnly) {
    Bytes contents(3 * layout::kPageSize, 0);
    contents[layout::kPageSize + 10] = 5;
    Pager pager(std::make_unique<MemFile>(contents), 3, 0);
    std::array<std::uint8_t, layout::kPageSize> out{};

    ASSERT_TRUE(pager.begin().ok());
    auto page = pager.mutablePage(1);
    ASSERT_TRUE(page.ok());
    page.value()[10] = 6;
    auto added = pager.appendPage();
    ASSERT_TRUE(added.ok());
    ASSERT_TRUE(pager.readInto(1, out).ok());
    EXPECT_EQ(out[10], 6);
    out[0] = 1;
    ASSERT_TRUE(pager.readInto(added.value(), out).ok());
    EXPECT_EQ(out[0], 0);

    pager.abandon();
    ASSERT_TRUE(pager.readInto(1, out).ok());
    EXPECT_EQ(out[10], 5);
    EXPECT_EQ(pager.readInto(added.value(), out).code(), base::StatusCode::Corrupt);
}

}  // namespace
}  // namespace jet
