/*
 * Runs ValidateCardInput against an in-memory card store that starts with one card, account "ABC".
 * The cases cover the order of the checks, the duplicate rule in both editor modes, a closed store
 * and texts with blanks. Each test gets its own fixture and store, so a card inserted or a store
 * closed in one test does not reach the next.
 */
#include "app/card_checks.h"

#include <gtest/gtest.h>

#include "store/testing/mem_card_store.h"

namespace app {
namespace {

class CardValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store_.insertCard({std::nullopt, "网游", "ABC", "x", "横向字母", "y", "A"}).ok());
    }

    // store_ is initialised from data_.store, so data_ must stay declared first: members are
    // constructed in declaration order.
    store::testing::MemCardStore data_;
    store::CardStore& store_ = data_.store;
};

TEST_F(CardValidationTest, StopsAtTheFirstFailingCheckInTheEditorsOrder) {
    const CardEditorInput good{"网游", "new", "123", "1-2"};
    const struct {
        CardEditorInput input;
        CardEditorMode mode;
        std::string message;
        EditorField focus;
        bool clear;
    } cases[] = {
        // Nothing filled in: the type is asked for first.
        {{std::nullopt, "", "", ""}, CardEditorMode::Add, "请选择密保类型！（如果没有可以自己创建！）", EditorField::Type, false},
        {{"网游", "", "", ""}, CardEditorMode::Add, "请输入密保帐号！", EditorField::Account, true},
        {{"网游", std::string(kAccountPrompt), "1", "1"}, CardEditorMode::Add, "请输入密保帐号！", EditorField::Account, true},
        {{"网游", "a", "", "1"}, CardEditorMode::Edit, "请输入密保序列号！", EditorField::Serial, true},
        {{"网游", "a", std::string(kSerialPrompt), "1"}, CardEditorMode::Add, "请输入密保序列号！", EditorField::Serial, true},
        {{"网游", "a", "1", ""}, CardEditorMode::Add, "请输入密保卡内容。(请按格式添加您的密保卡内容)", EditorField::Content, false},
        // The store's comparison ignores letter case.
        {{"网游", "abc", "1", "1"}, CardEditorMode::Add, "帐号/标题： [abc]已经存在！", EditorField::None, false},
    };
    for (const auto& c : cases) {
        const CardValidation result = ValidateCardInput(c.input, c.mode, store_);
        EXPECT_FALSE(result.ok) << c.message;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.focus, c.focus) << c.message;
        EXPECT_EQ(result.clearField, c.clear) << c.message;
    }
    // The same store accepts an unused account, so the failures above come from the inputs.
    EXPECT_TRUE(ValidateCardInput(good, CardEditorMode::Add, store_).ok);
}

TEST_F(CardValidationTest, EditModeRefusesOnlyAnotherCardsAccount) {
    ASSERT_TRUE(store_.insertCard({std::nullopt, "网游", "XYZ", "x", "横向字母", "y", "A"}).ok());
    // The id is read back through the account instead of assuming which number the store gave.
    const std::int32_t edited = *store_.findCardsByAccount("ABC").value().front().id;
    // With "ABC" as the edited card, "abc" matches only that card and passes, while "xyz" matches
    // the second card and fails. The message repeats the typed letters, not the stored ones.
    const struct {
        std::string account;
        bool ok;
    } cases[] = {{"ABC", true}, {"abc", true}, {"new", true}, {"xyz", false}, {"XYZ", false}};
    for (const auto& c : cases) {
        const CardValidation result = ValidateCardInput({"网游", c.account, "1", "1"}, CardEditorMode::Edit, store_, edited);
        EXPECT_EQ(result.ok, c.ok) << c.account;
        if (!c.ok) {
            EXPECT_EQ(result.message, "帐号/标题： [" + c.account + "]已经存在！");
            EXPECT_EQ(result.focus, EditorField::None);
        }
    }
}

TEST_F(CardValidationTest, AStoreThatCannotBeReadIsNoNewAccount) {
    // Closing the store makes the lookup fail, so "new" is refused although no card holds it.
    store_.close();
    const CardValidation result = ValidateCardInput({"网游", "new", "1", "1"}, CardEditorMode::Add, store_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "无法读取密保卡数据库，帐号/标题未能检查！\r\nthe card database is not open");
}

TEST_F(CardValidationTest, UntrimmedTextsPass) {
    // Blanks are text; the prompt with a blank added is not the prompt.
    EXPECT_TRUE(ValidateCardInput({"", "  ", std::string(kSerialPrompt) + " ", "-"}, CardEditorMode::Add, store_).ok);
}

}  // namespace
}  // namespace app
