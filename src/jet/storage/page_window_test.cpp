#include "jet/storage/page_window.h"

#include <gtest/gtest.h>

namespace jet {
namespace {

// A file of `pages` pages, each holding its number in its first byte, that counts reads.
class CountingFile final : public File {
public:
    explicit CountingFile(std::uint32_t pages) : inner_(Bytes(std::size_t{pages} * layout::kPageSize)) {
        for (std::uint32_t page = 0; page < pages; ++page) {
            const std::uint8_t number[] = {static_cast<std::uint8_t>(page)};
            EXPECT_TRUE(inner_.write(std::uint64_t{page} * layout::kPageSize, number).ok());
        }
    }
    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        ++reads;
        return inner_.read(offset, out);
    }
    base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override { return inner_.write(offset, data); }
    base::Result<std::uint64_t> size() override { return inner_.size(); }
    base::Status flush() override { return inner_.flush(); }
    base::Status truncate(std::uint64_t size) override { return inner_.truncate(size); }

    int reads = 0;

private:
    MemFile inner_;
};

// Which pages each request reads: runs grow while the requests follow one another
// (skipping a page or two still follows), start again at one page after a jump, and
// stop at the window's size and at the end of the file.
TEST(PageWindow, ReadsRunsThatGrowOnlyWhileThePagesFollow) {
    auto owned = std::make_unique<CountingFile>(40);
    CountingFile& file = *owned;
    Pager pager(std::move(owned), 40, 0);
    PageWindow window(pager, 8);
    const struct {
        std::uint32_t page;
        int new_reads;
    } steps[] = {
        {1, 1},                   // run of 1: page 1
        {2, 1},                   // run of 2: pages 2-3
        {3, 0},                   //
        {5, 1},                   // page 4 skipped, still following: run of 4, pages 5-8
        {7, 0}, {6, 0}, {8, 0},   // back and forth inside the run
        {9, 1},                   // run of 8: pages 9-16
        {17, 1},                  // run of 8 again (the window's size): 17-24
        {34, 1},                  // a jump: run of 1
        {2, 1},                   // a jump back: run of 1
        {37, 1}, {38, 1}, {39, 0} // runs of 1, then 2: pages 38-39, the end of the file
    };
    for (const auto& step : steps) {
        const int before = file.reads;
        auto page = window.page(step.page);
        ASSERT_TRUE(page.ok()) << step.page;
        EXPECT_EQ(page.value().u8(0), step.page);
        EXPECT_EQ(file.reads - before, step.new_reads) << "page " << step.page;
    }
    EXPECT_EQ(window.page(40).status().code(), base::StatusCode::Corrupt);
}

// Told how far the pages it will be asked for reach, a run reads up to there, within
// the window's size.
TEST(PageWindow, ReadsAheadAsFarAsItIsTold) {
    auto owned = std::make_unique<CountingFile>(40);
    CountingFile& file = *owned;
    Pager pager(std::move(owned), 40, 0);
    PageWindow window(pager, 8);
    const struct {
        std::uint32_t page;
        std::uint32_t ahead;
        int reads;  // in all, after this request
    } steps[] = {{3, 7, 1}, {5, 5, 1}, {9, 1, 1}, {12, 20, 2}, {19, 1, 2}, {20, 1, 3}};
    for (const auto& step : steps) {
        auto view = window.page(step.page, step.ahead);
        ASSERT_TRUE(view.ok());
        EXPECT_EQ(view.value().u8(0), step.page);
        EXPECT_EQ(file.reads, step.reads) << "page " << step.page;
    }
}

}  // namespace
}  // namespace jet
