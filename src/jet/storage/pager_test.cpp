#include "jet/storage/pager.h"

#include <gtest/gtest.h>

#include <vector>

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

// A run is read from the file in one piece, with the statement's pages in their place,
// and ends where the pages end.
TEST(Pager, ReadRunIntoTakesEachPageFromWhereReadIntoWould) {
    Bytes contents(3 * layout::kPageSize, 0);
    for (std::size_t page = 0; page < 3; ++page) contents[page * layout::kPageSize + 10] = static_cast<std::uint8_t>(page + 1);
    Pager pager(std::make_unique<MemFile>(contents), 3, 0);
    std::vector<std::uint8_t> run(3 * layout::kPageSize);
    const auto tenth_of = [&](std::size_t i) { return run[i * layout::kPageSize + 10]; };

    ASSERT_TRUE(pager.begin().ok());
    auto page = pager.mutablePage(2);
    ASSERT_TRUE(page.ok());
    page.value()[10] = 9;
    auto added = pager.appendPage();
    ASSERT_TRUE(added.ok());
    ASSERT_TRUE(pager.readRunInto(1, run).ok());
    EXPECT_EQ(tenth_of(0), 2);
    EXPECT_EQ(tenth_of(1), 9);
    EXPECT_EQ(tenth_of(2), 0);  // the added page, which the file has not got yet

    pager.abandon();
    EXPECT_EQ(pager.readRunInto(1, run).code(), base::StatusCode::Corrupt);
    ASSERT_TRUE(pager.readRunInto(1, std::span(run).first(2 * layout::kPageSize)).ok());
    EXPECT_EQ(tenth_of(1), 3);
}

}  // namespace
}  // namespace jet
