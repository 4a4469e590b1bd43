/*
 * Runs PasswordGuard against an in-memory store, scripted input boxes, a readable digest and a
 * fixed list of random numbers. Each test sets the stored value and the answers, calls the guard,
 * then compares the transcript of boxes with the expected one and, where it matters, the value
 * left in the store. The fixture owns all of these, so guards made within one test share their
 * state.
 */
#include "security/password_guard.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace security {
namespace {

using Texts = PasswordTexts;
using Transcript = std::vector<std::string>;

// The two flags make write or remove fail before value is touched, so a failed call leaves the old
// digest in place for the tests to find.
struct MemoryStore final : PasswordStore {
    std::optional<std::string> value;
    bool writes_fail = false;
    bool removes_fail = false;

    std::optional<std::string> read() override { return value; }
    bool write(std::string_view digest) override {
        if (writes_fail) return false;
        value = std::string(digest);
        return true;
    }
    bool remove() override {
        if (removes_fail) return false;
        value.reset();
        return true;
    }
};

// Answers each input box from a script (none = Cancel) and records every box shown.
struct ScriptedDialogs final : PasswordDialogs {
    std::deque<std::optional<std::string>> answers;
    Transcript shown;
    // Runs while a box counts as open: after it is recorded and before its answer is returned.
    // Tests use it to change the store between the guard's check that a password is set and its
    // comparison of the entry.
    std::function<void()> while_asking;

    std::optional<std::string> askPassword(std::string_view title, std::string_view prompt) override {
        shown.push_back("ask " + std::string(title) + " / " + std::string(prompt));
        if (while_asking) while_asking();
        if (answers.empty()) {
            ADD_FAILURE() << "an input box more than the script answers";
            // Answering Cancel ends the guard's loops; with any other answer a guard that asks too
            // often could go on asking for ever.
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showError(std::string_view text) override { shown.push_back("error " + std::string(text)); }
    void showInformation(std::string_view text) override { shown.push_back("info " + std::string(text)); }
};

// Shows which bytes were digested, spaces and all.
std::string FakeDigest(std::string_view bytes) { return "md5(" + std::string(bytes) + ")"; }

// Ask, Error and Info must build exactly the strings that ScriptedDialogs records, since
// transcripts are compared as text.
std::string Ask(std::string_view title, std::string_view prompt) {
    return "ask " + std::string(title) + " / " + std::string(prompt);
}
std::string Error(std::string_view text) { return "error " + std::string(text); }
std::string Info(std::string_view text) { return "info " + std::string(text); }

const std::string kAskOld = Ask(Texts::kOldTitle, Texts::kOldPrompt);
const std::string kAskNew = Ask(Texts::kNewTitle, Texts::kNewPrompt);
const std::string kAskConfirm = Ask(Texts::kConfirmTitle, Texts::kConfirmPrompt);
// A std::string, so that cases can join it to other text with +. Written in one literal, a
// following "b" would be read as part of the hexadecimal escape.
const std::string kIdeographicSpace = "\xA1\xA1";

class PasswordGuardTest : public ::testing::Test {
protected:
    // Each call makes a new guard on the same store, dialogs and draw counter, so the numbers run
    // on from one guard to the next. The lambda holds the fixture's address, so a guard must not
    // outlive the fixture. A fifth draw makes at() throw.
    PasswordGuard guard() {
        return PasswordGuard(store, dialogs, FakeDigest, [this] { return random_numbers.at(draws++); });
    }
    std::string startupBox(int number) {
        return Ask(std::string(Texts::kStartupTitlePrefix) + std::to_string(number), Texts::kStartupPrompt);
    }

    MemoryStore store;
    ScriptedDialogs dialogs;
    // Holds both ends of the source's range, 0 and 32767, so the titles are tried with numbers of
    // one and of five digits.
    std::vector<int> random_numbers{7, 32767, 0, 12};
    std::size_t draws = 0;
};

TEST(RemovePasswordSpaces, TakesAsciiAndIdeographicSpacesOnlyWhereACharacterStarts) {
    const struct {
        std::string entry, kept;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {kIdeographicSpace, ""},
        {" a" + kIdeographicSpace + "b ", "ab"},
        {"a\tb", "a\tb"},
        // 啊 (B0 A1) before an ideographic space: the space goes, the character stays.
        {"\xB0\xA1" + kIdeographicSpace, "\xB0\xA1"},
        // 啊 followed by “ (A1 B0): the A1 A1 in the middle is no space.
        {"\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0"},
        // A lone lead byte at the end stays as it is.
        {kIdeographicSpace + "\xA1", "\xA1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemovePasswordSpaces(c.entry), c.kept) << c.entry;
}

TEST_F(PasswordGuardTest, WithoutAStoredPasswordStartupAsksNothing) {
    // No value and an empty text must both count as no password. The answer script is empty, so a
    // box shown by mistake would fail the test as well.
    for (const std::optional<std::string>& stored : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        store.value = stored;
        EXPECT_TRUE(guard().verifyAtStartup());
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PasswordGuardTest, StartupAsksUntilTheRightPasswordWithANewNumberEachTime) {
    store.value = FakeDigest("abc");
    dialogs.answers = {"abd", "", "abc"};  // an empty entry is a wrong one too
    EXPECT_TRUE(guard().verifyAtStartup());
    // Three boxes use the first three numbers in order, which shows that a new one is drawn for
    // each box and not once per guard.
    EXPECT_EQ(dialogs.shown, (Transcript{startupBox(7), Error(Texts::kStartupWrong), startupBox(32767),
                                         Error(Texts::kStartupWrong), startupBox(0)}));
}

TEST_F(PasswordGuardTest, CancelAtStartupReportsItWithoutAMessage) {
    store.value = FakeDigest("abc");
    dialogs.answers = {"x", std::nullopt};
    EXPECT_FALSE(guard().verifyAtStartup());
    // Nothing follows the second box: Cancel ends the loop without an error, unlike the wrong
    // entry before it.
    EXPECT_EQ(dialogs.shown, (Transcript{startupBox(7), Error(Texts::kStartupWrong), startupBox(32767)}));
}

TEST_F(PasswordGuardTest, AnUpperCaseDigestNeverMatches) {
    // FakeDigest writes "md5(abc)", so only the case of the letters differs from the stored text.
    // The comparison is exact and rejects even the right password.
    store.value = "MD5(abc)";
    dialogs.answers = {"abc", "ABC", std::nullopt};
    EXPECT_FALSE(guard().verifyAtStartup());
    // Two wrong entries give a box and an error each, and the cancelled box is the fifth record.
    EXPECT_EQ(dialogs.shown.size(), 5u);
}

TEST_F(PasswordGuardTest, StartupReadsTheStoredValueAfterTheBoxAndBeforeEachAttempt) {
    // Changed by another program while the box was open: the new password counts.
    store.value = FakeDigest("old");
    // The guard has already seen a password set when this swaps the digest. The entry "new" can
    // match only if the store is read again after the box.
    dialogs.while_asking = [this] { store.value = FakeDigest("new"); };
    dialogs.answers = {"new"};
    EXPECT_TRUE(guard().verifyAtStartup());

    // Removed meanwhile: the entry is wrong, and then there is nothing left to ask.
    store.value = FakeDigest("old");
    dialogs.shown.clear();
    // The entry "old" now meets an empty store, so it counts as wrong and the error is shown. The
    // next check finds no password, and verifyAtStartup returns true without a second box.
    dialogs.while_asking = [this] { store.value.reset(); };
    dialogs.answers = {"old"};
    EXPECT_TRUE(guard().verifyAtStartup());
    // The number is 32767 because the first half of this test already drew 7.
    EXPECT_EQ(dialogs.shown, (Transcript{startupBox(32767), Error(Texts::kStartupWrong)}));
}

// Each case gives the stored value before, the answers typed, the boxes expected and the value
// afterwards. A restart shows as a repeated run of boxes: it begins with the old password if one
// is stored, otherwise with the new one.
TEST_F(PasswordGuardTest, TheDialogueSetsChangesAndRemovesThePassword) {
    using Stored = std::optional<std::string>;
    const Stored none;
    // Serves both as the value before and, in the cancel cases, as the value after, where nothing
    // may have changed.
    const Stored abc = FakeDigest("abc");
    const struct {
        const char* name;
        Stored stored;
        std::deque<std::optional<std::string>> answers;
        Transcript shown;
        Stored after;
    } cases[] = {
        {"first setting", none, {"xyz", "xyz"}, {kAskNew, kAskConfirm, Info(Texts::kChanged)}, FakeDigest("xyz")},
        {"an empty text is no password", "", {"xyz", "xyz"}, {kAskNew, kAskConfirm, Info(Texts::kChanged)},
         FakeDigest("xyz")},
        {"change", abc, {"abc", "xyz", "xyz"}, {kAskOld, kAskNew, kAskConfirm, Info(Texts::kChanged)},
         FakeDigest("xyz")},
        {"wrong old password restarts",
         abc,
         {"abd", "abc", "xyz", "xyz"},
         {kAskOld, Error(Texts::kOldWrong), kAskOld, kAskNew, kAskConfirm, Info(Texts::kChanged)},
         FakeDigest("xyz")},
        {"different entries restart with the old password",
         abc,
         {"abc", "one", "two", "abc", "one", "one"},
         {kAskOld, kAskNew, kAskConfirm, Error(Texts::kMismatch), kAskOld, kAskNew, kAskConfirm,
          Info(Texts::kChanged)},
         FakeDigest("one")},
        {"different entries without a password restart at the new one",
         none,
         {"one", "two", "one", "one"},
         {kAskNew, kAskConfirm, Error(Texts::kMismatch), kAskNew, kAskConfirm, Info(Texts::kChanged)},
         FakeDigest("one")},
        {"spaces are compared without but stored with",
         none,
         {" ab ", "a" + kIdeographicSpace + "b"},
         {kAskNew, kAskConfirm, Info(Texts::kChanged)},
         FakeDigest(" ab ")},
        {"a tab is no space", none, {"\t", "\t"}, {kAskNew, kAskConfirm, Info(Texts::kChanged)}, FakeDigest("\t")},
        {"three spaces remove", abc, {"abc", "   "}, {kAskOld, kAskNew, Info(Texts::kRemoved)}, none},
        {"an ideographic space removes", abc, {"abc", kIdeographicSpace}, {kAskOld, kAskNew, Info(Texts::kRemoved)},
         none},
        {"an empty entry removes", abc, {"abc", ""}, {kAskOld, kAskNew, Info(Texts::kRemoved)}, none},
        {"removing without a password", none, {" "}, {kAskNew, Info(Texts::kRemoved)}, none},
        {"cancel at the old password", abc, {std::nullopt}, {kAskOld}, abc},
        {"cancel at the new password", abc, {"abc", std::nullopt}, {kAskOld, kAskNew}, abc},
        {"cancel at the confirmation", abc, {"abc", "xyz", std::nullopt}, {kAskOld, kAskNew, kAskConfirm}, abc},
    };
    // The cases share one fixture, so the store, answers and transcript are set afresh for each.
    // The dialogue draws no random numbers, so the four in the fixture do not limit the number of
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.value = c.stored;
        dialogs.answers = c.answers;
        dialogs.shown.clear();
        guard().changePassword();
        EXPECT_EQ(dialogs.shown, c.shown);
        EXPECT_EQ(store.value, c.after);
        // Answers left over mean that the guard asked too few times; asking too often is caught by
        // ScriptedDialogs.
        EXPECT_TRUE(dialogs.answers.empty());
    }
}

TEST_F(PasswordGuardTest, AFailedWriteOrDeleteIsReportedAndTheOldPasswordStays) {
    const std::string abc = FakeDigest("abc");
    store.value = abc;
    store.writes_fail = true;
    // The old password and both new entries are right, so the failing write is the only thing that
    // can stop the change.
    dialogs.answers = {"abc", "xyz", "xyz"};
    guard().changePassword();
    EXPECT_EQ(dialogs.shown.back(), Error(Texts::kChangeFailed));

    store.removes_fail = true;
    // The old password "abc" must be accepted once more, which already shows that the failed write
    // left it alone. The single space then asks for a removal.
    dialogs.answers = {"abc", " "};
    guard().changePassword();
    EXPECT_EQ(dialogs.shown.back(), Error(Texts::kRemoveFailed));
    // Checked after both failures, so it covers the write as well as the removal.
    EXPECT_EQ(store.value, abc);
}

TEST_F(PasswordGuardTest, ADigestThatCannotBeMadeIsNotStored) {
    MemoryStore empty_store;
    // Has a store of its own with no password, so the dialogue starts at the new one and two
    // answers are enough. The digest function returns an empty text, its sign of failure.
    PasswordGuard failing(empty_store, dialogs, [](std::string_view) { return std::string(); }, [] { return 1; });
    dialogs.answers = {"xyz", "xyz"};
    failing.changePassword();
    EXPECT_EQ(dialogs.shown.back(), Error(Texts::kChangeFailed));
    // Tests for no value at all: if the empty digest had been written, the store would hold an
    // empty text and this would fail.
    EXPECT_FALSE(empty_store.value);
}

}  // namespace
}  // namespace security
