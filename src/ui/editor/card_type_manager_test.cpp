/*
 * Runs the type manager against an in-memory store, with a recording form as its list and
 * recording dialogs for its boxes. Each test stores some types, sets the selection and queues the
 * answers before calling a command, because the dialogs answer from those queues during the call.
 * It then compares the boxes shown, the list's entries and selection, and in places the store
 * itself.
 */
#include "ui/editor/card_type_manager.h"

#include <gtest/gtest.h>

#include "store/testing/mem_card_store.h"
#include "ui/editor/testing/recording_form.h"

namespace ui {
namespace {

using testing::RecordingDialogs;
using testing::RecordingForm;
using testing::ShownBox;
using Texts = std::vector<std::string>;

class CardTypeManagerTest : public ::testing::Test {
protected:
    // Puts the names straight into the store, without the dialogs, and then fills the list.
    // Filling clears the selection, so a test that needs one sets form.selected afterwards.
    void addTypes(const Texts& names) {
        for (const auto& name : names) ASSERT_TRUE(data.store.insertType(name).ok());
        types.reloadTypes();
    }

    store::testing::MemCardStore data;
    RecordingForm form;
    RecordingDialogs dialogs;
    // Declared last because members are built in order of declaration and this one is given
    // references to the three above.
    CardTypeManager types{data.store, form, dialogs};
};

TEST_F(CardTypeManagerTest, CreationAsksForANameAndRefusesCancelEmptyAndStoredNames) {
    addTypes({"网游", "Bank"});
    form.selected = 0;
    const ShownBox input{"input", "请输入新建类型名称！\r\n比如：腾讯密保，网易密保，网游密保，网站密保等", "新建类型"};
    const struct {
        std::optional<std::string> answer;
        std::vector<ShownBox> boxes;
    } cases[] = {
        {std::nullopt, {input}},
        {"", {input, {"error", "不能创建空类型！", ""}}},
        // The store compares names without regard to letter case.
        {"bank", {input, {"error", "类型： bank 已经存在！", ""}}},
    };
    for (const auto& c : cases) {
        // The cases share one store and form, since none of them may change either; only the
        // record of boxes has to start afresh.
        dialogs.shown.clear();
        dialogs.text_answers = {c.answer};
        EXPECT_FALSE(types.createType());
        EXPECT_EQ(dialogs.shown, c.boxes);
        EXPECT_EQ(form.types, (Texts{"网游", "Bank"}));
        EXPECT_EQ(form.selected, 0);  // the list is left as it was
    }
}

TEST_F(CardTypeManagerTest, ANewTypeIsStoredAndSelectedAsTheLastEntry) {
    addTypes({"网游"});
    dialogs.text_answers = {"  "};  // blanks are a name
    EXPECT_TRUE(types.createType());
    EXPECT_EQ(dialogs.last(), (ShownBox{"information", "新建类型完毕！", ""}));
    EXPECT_EQ(form.types, (Texts{"网游", "  "}));
    EXPECT_EQ(form.selected, 1);
    EXPECT_TRUE(data.store.typeExists("  ").value());
}

TEST_F(CardTypeManagerTest, ARefusedCreationLeavesTheListAlone) {
    addTypes({"网游"});
    form.selected = 0;
    // Armed after addTypes, whose own inserts have to succeed.
    data.file.failWrite(1);
    dialogs.text_answers = {"新的"};
    EXPECT_FALSE(types.createType());
    EXPECT_EQ(dialogs.last(), (ShownBox{"error", "新建类型失败！", ""}));
    EXPECT_EQ(form.selected, 0);
    EXPECT_FALSE(data.store.typeExists("新的").value());
}

TEST_F(CardTypeManagerTest, DeletionAsksAboutTheSelectedTypeAndSelectsTheLastEntryAfterwards) {
    addTypes({"A", "B", "C"});
    // Nothing selected.
    EXPECT_FALSE(types.deleteSelectedType());
    EXPECT_EQ(dialogs.last(), (ShownBox{"error", "错误命令，请选择要删除的类型。", ""}));

    form.selected = 0;
    dialogs.yes_answers = {false};
    EXPECT_FALSE(types.deleteSelectedType());
    EXPECT_EQ(dialogs.last(), (ShownBox{"question", "是否删除类型：A？", ""}));
    EXPECT_EQ(form.types.size(), 3u);
    EXPECT_EQ(form.selected, 0);

    // The refusal above left A in place and selected, so the same entry can be deleted now without
    // selecting it again.
    dialogs.yes_answers = {true};
    EXPECT_TRUE(types.deleteSelectedType());
    EXPECT_EQ(dialogs.last(), (ShownBox{"information", "类型： A 已经删除！", ""}));
    EXPECT_EQ(form.types, (Texts{"B", "C"}));
    EXPECT_EQ(form.selected, 1);  // the last entry, not the neighbour of the deleted one
}

TEST_F(CardTypeManagerTest, DeletingTheLastTypeLeavesNothingSelected) {
    addTypes({"A"});
    form.selected = 0;
    dialogs.yes_answers = {true};
    EXPECT_TRUE(types.deleteSelectedType());
    EXPECT_TRUE(form.types.empty());
    // With no entries left the manager selects 0 - 1 = -1, which the form keeps as no selection.
    EXPECT_EQ(form.selected, -1);
}

TEST_F(CardTypeManagerTest, ARefusedDeletionIsReportedAndTheListRefilledAllTheSame) {
    addTypes({"A", "B"});
    form.selected = 0;
    data.file.failWrite(1);
    dialogs.yes_answers = {true};
    EXPECT_FALSE(types.deleteSelectedType());
    EXPECT_EQ(dialogs.last(), (ShownBox{"error", "类型： A 删除失败！", ""}));
    EXPECT_EQ(form.types, (Texts{"A", "B"}));
    // The move from 0 to 1 shows that the refill ran: setTypes cleared the selection, then entry 2
    // - 1 = 1 was chosen.
    EXPECT_EQ(form.selected, 1);
}

}  // namespace
}  // namespace ui
