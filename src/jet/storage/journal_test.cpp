#include "jet/storage/journal.h"

#include <gtest/gtest.h>

#include <functional>

#include "jet/storage/pager.h"
#include "jet/testing/faulty_file.h"
#include "jet/testing/power_loss_file_system.h"

namespace jet {
namespace {

// A five-page file in which a statement changes pages 1 and 4 and adds page 5.
struct Statement {
    Bytes before;
    Bytes after;
    JournalContents journal;
};

Statement TwoPagesAndOneMore() {
    Statement s;
    s.before.resize(5 * layout::kPageSize);
    for (std::size_t i = 0; i < s.before.size(); ++i) s.before[i] = static_cast<std::uint8_t>(i / 97);
    s.after = s.before;
    s.after.resize(6 * layout::kPageSize, 0x5A);
    s.journal.old_length = s.before.size();
    s.journal.new_length = s.after.size();
    s.journal.identity = PageIdentity(ByteView(s.before).sub(0, layout::kPageSize));
    for (std::uint32_t number : {1u, 4u}) {
        JournalPage& page = s.journal.pages.emplace_back();
        page.number = number;
        std::fill_n(s.after.begin() + number * layout::kPageSize + 100, 50, static_cast<std::uint8_t>(number * 7));
        std::copy_n(s.before.begin() + number * layout::kPageSize, layout::kPageSize, page.before.begin());
        std::copy_n(s.after.begin() + number * layout::kPageSize, layout::kPageSize, page.after.begin());
    }
    AppendedPage& added = s.journal.appended.emplace_back();
    added.number = 5;
    std::copy_n(s.after.begin() + 5 * layout::kPageSize, layout::kPageSize, added.after.begin());
    return s;
}

// FNV-1a as the first journal format used it.
std::uint64_t Fnv(ByteView a, ByteView b) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (ByteView part : {a, b}) {
        for (std::size_t i = 0; i < part.size(); ++i) hash = (hash ^ part.data()[i]) * 0x100000001b3ull;
    }
    return hash;
}

// A journal of the first format, as the engine's earlier version wrote it.
Bytes FirstFormatJournal(std::uint64_t old_length, std::uint32_t number, const Bytes& page) {
    Bytes out(32 + 4 + layout::kPageSize);
    const char magic[] = "JETRBJN1";
    std::copy_n(magic, 8, out.begin());
    PutU64(out, 8, old_length);
    PutU32(out, 16, 1);
    PutU32(out, 20, layout::kPageSize);
    PutU32(out, 32, number);
    std::copy(page.begin(), page.end(), out.begin() + 36);
    const ByteView all(out);
    PutU64(out, 24, Fnv(all.sub(0, 24), all.sub(32, out.size() - 32)));
    return out;
}

// Only a whole journal written in one piece counts; anything torn or altered is no
// journal, which is safe because the database is touched only after it is whole.
TEST(Journal, OnlyAWholeJournalDecodes) {
    const Statement s = TwoPagesAndOneMore();
    const Bytes whole = EncodeJournal(s.journal);
    const auto decoded = DecodeJournal(whole);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->old_length, 5 * layout::kPageSize);
    EXPECT_EQ(decoded->new_length, 6 * layout::kPageSize);
    EXPECT_EQ(decoded->identity, s.journal.identity);
    ASSERT_EQ(decoded->pages.size(), 2u);
    EXPECT_EQ(decoded->pages[1].number, 4u);
    EXPECT_EQ(decoded->pages[1].after[100], 28);
    EXPECT_EQ(decoded->pages[1].before, s.journal.pages[1].before);
    ASSERT_EQ(decoded->appended.size(), 1u);
    EXPECT_EQ(decoded->appended[0].after[7], 0x5A);

    for (std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{31}, std::size_t{56}, whole.size() / 2,
                               whole.size() - 1}) {
        EXPECT_FALSE(DecodeJournal(ByteView(whole.data(), length)).has_value()) << length;
    }
    for (std::size_t at : {std::size_t{3}, std::size_t{9}, std::size_t{17}, std::size_t{26}, std::size_t{37},
                           std::size_t{50}, whole.size() - 1}) {
        Bytes altered = whole;
        altered[at] ^= 0x10;
        EXPECT_FALSE(DecodeJournal(altered).has_value()) << at;
    }
    Bytes zeroed = whole;
    std::fill(zeroed.begin(), zeroed.begin() + 56, 0);
    EXPECT_FALSE(DecodeJournal(zeroed).has_value());
    // A page the old file did not have cannot have been overwritten, nor one added
    // past the new length.
    JournalContents beyond = s.journal;
    beyond.pages[1].number = 5;
    EXPECT_FALSE(DecodeJournal(EncodeJournal(beyond)).has_value());
    beyond = s.journal;
    beyond.appended[0].number = 6;
    EXPECT_FALSE(DecodeJournal(EncodeJournal(beyond)).has_value());
    // Left-over bytes of an earlier, longer journal do not matter.
    Bytes longer = whole;
    longer.resize(whole.size() + 5000, 0xAB);
    EXPECT_TRUE(DecodeJournal(longer).has_value());

    const Bytes first = FirstFormatJournal(s.before.size(), 4, Bytes(layout::kPageSize, 9));
    const auto old = DecodeJournal(first);
    ASSERT_TRUE(old.has_value());
    EXPECT_TRUE(old->first_format);
    ASSERT_EQ(old->pages.size(), 1u);
    EXPECT_EQ(old->pages[0].before[0], 9);
    Bytes torn_first = first;
    torn_first[40] ^= 1;
    EXPECT_FALSE(DecodeJournal(torn_first).has_value());
}

// The states a cut-off statement can leave (any page written in part or whole, a lost
// write leaving a hole, a rollback cut off in turn) are rolled back; anything else was
// changed by someone else, and the journal says which part does not fit.
TEST(Journal, TellsTheStatementsOwnWritesFromSomeoneElses) {
    const Statement s = TwoPagesAndOneMore();
    const std::size_t page = layout::kPageSize;
    const auto with = [&](const std::function<void(Bytes&)>& change) {
        Bytes file = s.before;
        change(file);
        return file;
    };
    const auto copy_after = [&](Bytes& file, std::size_t from, std::size_t length) {
        if (file.size() < from + length) file.resize(from + length, 0);
        std::copy_n(s.after.begin() + from, length, file.begin() + from);
    };
    const struct {
        const char* name;
        Bytes file;
        const char* foreign;  // part of the reason, or nullptr when it fits
    } cases[] = {
        {"untouched", s.before, nullptr},
        {"all written", s.after, nullptr},
        {"page 4 torn, new page missing", with([&](Bytes& f) { copy_after(f, 4 * page, 120); }), nullptr},
        {"new page torn after a hole", with([&](Bytes& f) {
             f.resize(6 * page - 1000, 0);
             copy_after(f, 5 * page + 3000, page - 4000);
         }),
         nullptr},
        {"rolled back but not cut", with([&](Bytes& f) { copy_after(f, 5 * page, page); }), nullptr},
        {"someone else changed page 1", with([&](Bytes& f) { f[page + 3000] ^= 1; }), "page 1"},
        {"someone else changed a new page", [&] {
             Bytes f = s.after;
             f[5 * page + 9] = 0x11;
             return f;
         }(), "page 5"},
        {"someone else added a page", [&] {
             Bytes f = s.after;
             f.resize(7 * page, 1);
             return f;
         }(), "grew"},
        {"a shorter file", Bytes(s.before.begin(), s.before.end() - page), "shorter"},
        {"another header page", with([&](Bytes& f) { f[200] ^= 1; }), "header page"},
    };
    for (const auto& c : cases) {
        MemFile file(c.file);
        auto foreign = ForeignChange(s.journal, file);
        ASSERT_TRUE(foreign.ok()) << c.name;
        if (!c.foreign) {
            EXPECT_FALSE(foreign.value().has_value()) << c.name << ": " << foreign.value().value_or("");
            continue;
        }
        ASSERT_TRUE(foreign.value().has_value()) << c.name;
        EXPECT_NE(foreign.value()->find(c.foreign), std::string::npos) << c.name << ": " << *foreign.value();
    }
}

// A valid journal over a file holding the whole statement goes with a statement that
// completed (its zeroed header lost to a power cut): the file stays. Over any other
// state the statement could have left, the file goes back to before it.
TEST(Journal, AFileHoldingTheWholeStatementIsKeptAnyOtherRolledBack) {
    const Statement s = TwoPagesAndOneMore();
    Bytes half = s.after;
    std::copy_n(s.before.begin() + 4 * layout::kPageSize, layout::kPageSize, half.begin() + 4 * layout::kPageSize);
    Bytes hole = s.after;
    std::fill(hole.end() - 100, hole.end(), 0);
    const struct {
        const char* name;
        Bytes file;
        Recovery::Outcome outcome;
        const Bytes& left;
    } cases[] = {
        {"whole", s.after, Recovery::Outcome::Completed, s.after},
        {"page 4 not written", half, Recovery::Outcome::RolledBack, s.before},
        {"new page cut short", hole, Recovery::Outcome::RolledBack, s.before},
        {"new page missing", Bytes(s.after.begin(), s.after.end() - layout::kPageSize), Recovery::Outcome::RolledBack,
         s.before},
    };
    for (const auto& c : cases) {
        testing::PowerLossFileSystem files;
        files.put("db-journal", EncodeJournal(s.journal));
        MemFile database(c.file);
        auto recovered = RecoverDatabase(files, "db-journal", database);
        ASSERT_TRUE(recovered.ok()) << c.name << ": " << recovered.status().message();
        EXPECT_EQ(recovered->outcome, c.outcome) << c.name;
        EXPECT_EQ(database.contents(), c.left) << c.name;
        EXPECT_FALSE(files.exists("db-journal")) << c.name;
    }
}

// A journal the file no longer fits stays as it was, beside the file, under a name no
// open applies; the file is not touched.
TEST(Journal, AJournalTheFileNoLongerFitsIsKeptAsideNotApplied) {
    const Statement s = TwoPagesAndOneMore();
    testing::PowerLossFileSystem files;
    const Bytes journal = EncodeJournal(s.journal);
    files.put("db-journal", journal);
    files.put("db-journal-unapplied", Bytes(10, 1));  // from an earlier time: stays
    Bytes changed = s.after;
    changed[layout::kPageSize + 2000] ^= 1;
    MemFile database(changed);
    auto recovered = RecoverDatabase(files, "db-journal", database);
    ASSERT_TRUE(recovered.ok()) << recovered.status().message();
    EXPECT_EQ(recovered->outcome, Recovery::Outcome::KeptAside);
    EXPECT_EQ(recovered->kept_path, "db-journal-unapplied-2");
    EXPECT_NE(recovered->reason.find("page 1"), std::string::npos);
    EXPECT_EQ(database.contents(), changed);
    EXPECT_FALSE(files.exists("db-journal"));
    EXPECT_EQ(files.contents("db-journal-unapplied-2"), journal);
    EXPECT_EQ(files.contents("db-journal-unapplied"), Bytes(10, 1));

    // The first format knows only the old length: a shorter file is not its file; a
    // longer one is rolled back, as that format always was.
    const Bytes old_page(layout::kPageSize, 9);
    files.put("db-journal", FirstFormatJournal(s.before.size(), 4, old_page));
    MemFile shorter(Bytes(s.before.begin(), s.before.end() - layout::kPageSize));
    recovered = RecoverDatabase(files, "db-journal", shorter);
    ASSERT_TRUE(recovered.ok());
    EXPECT_EQ(recovered->outcome, Recovery::Outcome::KeptAside);
    EXPECT_EQ(recovered->kept_path, "db-journal-unapplied-3");
    files.put("db-journal", FirstFormatJournal(s.before.size(), 4, old_page));
    MemFile longer(s.after);
    recovered = RecoverDatabase(files, "db-journal", longer);
    ASSERT_TRUE(recovered.ok());
    EXPECT_EQ(recovered->outcome, Recovery::Outcome::RolledBack);
    EXPECT_EQ(longer.contents().size(), s.before.size());
    EXPECT_EQ(longer.contents()[4 * layout::kPageSize + 5], 9);
    EXPECT_FALSE(files.exists("db-journal"));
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
    auto recovered = RecoverDatabase(files_, "db-journal", reopened);
    ASSERT_TRUE(recovered.ok());
    EXPECT_EQ(recovered->outcome, Recovery::Outcome::RolledBack);
    EXPECT_EQ(reopened.contents(), original_);
    EXPECT_FALSE(files_.exists("db-journal"));
}

}  // namespace
}  // namespace jet
