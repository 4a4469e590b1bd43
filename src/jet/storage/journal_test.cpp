#include "jet/storage/journal.h"

#include <gtest/gtest.h>

#include "jet/storage/pager.h"
#include "jet/testing/faulty_file.h"
#include "jet/testing/power_loss_file_system.h"

namespace jet {
namespace {

JournalContents TwoPages() {
    JournalContents contents;
    contents.old_length = 5 * layout::kPageSize;
    for (std::uint32_t number : {1u, 4u}) {
        JournalPage& page = contents.pages.emplace_back();
        page.number = number;
        page.bytes.fill(static_cast<std::uint8_t>(number * 7));
    }
    return contents;
}

// Only a whole journal written in one piece counts; anything torn or altered is no
// journal, which is safe because the database is touched only after it is whole.
TEST(Journal, OnlyAWholeJournalDecodes) {
    const Bytes whole = EncodeJournal(TwoPages());
    const auto decoded = DecodeJournal(whole);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->old_length, 5 * layout::kPageSize);
    ASSERT_EQ(decoded->pages.size(), 2u);
    EXPECT_EQ(decoded->pages[1].number, 4u);
    EXPECT_EQ(decoded->pages[1].bytes[100], 28);

    for (std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{31}, std::size_t{32}, whole.size() / 2,
                               whole.size() - 1}) {
        EXPECT_FALSE(DecodeJournal(ByteView(whole.data(), length)).has_value()) << length;
    }
    for (std::size_t at : {std::size_t{3}, std::size_t{9}, std::size_t{17}, std::size_t{26}, whole.size() - 1}) {
        Bytes altered = whole;
        altered[at] ^= 0x10;
        EXPECT_FALSE(DecodeJournal(altered).has_value()) << at;
    }
    Bytes zeroed = whole;
    std::fill(zeroed.begin(), zeroed.begin() + 32, 0);
    EXPECT_FALSE(DecodeJournal(zeroed).has_value());
    // A page the old file did not have cannot have been overwritten.
    JournalContents beyond = TwoPages();
    beyond.pages[1].number = 5;
    EXPECT_FALSE(DecodeJournal(EncodeJournal(beyond)).has_value());
    // Left-over bytes of an earlier, longer journal do not matter.
    Bytes longer = whole;
    longer.resize(whole.size() + 5000, 0xAB);
    EXPECT_TRUE(DecodeJournal(longer).has_value());
}

class JournaledPager : public ::testing::Test {
protected:
    static constexpr std::uint32_t kPages = 3;

    JournaledPager() : original_(kPages * layout::kPageSize, 0) {
        for (std::size_t i = 0; i < original_.size(); ++i) original_[i] = static_cast<std::uint8_t>(i / 97);
        auto file = std::make_unique<testing::FaultyFile>(original_);
        file_ = file.get();
        PagerOptions options;
        options.journal = std::make_unique<Journal>(files_, "db-journal");
        pager_ = std::make_unique<Pager>(std::move(file), kPages, 0, std::move(options));
    }

    // Changes pages 1 and 2 and appends one.
    base::Status changeAndCommit() {
        BASE_RETURN_IF_ERROR(pager_->begin());
        for (std::uint32_t number : {1u, 2u}) {
            auto page = pager_->mutablePage(number);
            if (!page.ok()) return page.status();
            page.value()[10] = 0xEE;
        }
        auto added = pager_->appendPage();
        if (!added.ok()) return added.status();
        return pager_->commit();
    }

    Bytes original_;
    testing::PowerLossFileSystem files_;
    testing::FaultyFile* file_;
    std::unique_ptr<Pager> pager_;
};

TEST_F(JournaledPager, AFailedWriteIsUndoneFromTheJournal) {
    file_->fail_write_number = 1;  // page 1 is written, page 2 is not
    EXPECT_FALSE(changeAndCommit().ok());
    EXPECT_EQ(file_->contents(), original_);
    ASSERT_TRUE(files_.contents("db-journal").has_value());
    EXPECT_FALSE(DecodeJournal(*files_.contents("db-journal")).has_value());

    ASSERT_TRUE(changeAndCommit().ok());
    EXPECT_EQ(file_->contents().size(), (kPages + 1) * layout::kPageSize);
    EXPECT_EQ(file_->contents()[2 * layout::kPageSize + 10], 0xEE);
    pager_.reset();
    EXPECT_FALSE(files_.contents("db-journal").has_value());
}

TEST_F(JournaledPager, WhenTheUndoFailsTooTheNextOpenRollsBack) {
    file_->fail_writes_from = 1;
    EXPECT_FALSE(changeAndCommit().ok());
    EXPECT_NE(file_->contents(), original_);
    EXPECT_FALSE(pager_->begin().ok());
    const Bytes left = file_->contents();
    pager_.reset();

    // The journal outlives the pager; the next open puts the old pages back.
    MemFile reopened(left);
    ASSERT_TRUE(RecoverDatabase(files_, "db-journal", reopened).ok());
    EXPECT_EQ(reopened.contents(), original_);
    EXPECT_FALSE(files_.exists("db-journal"));
}

}  // namespace
}  // namespace jet
