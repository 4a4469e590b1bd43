/*
 * Creates and deletes card types by taking the user's answers from the dialogs to the store and
 * then rebuilding the visible list from the store. Both commands check their input first and leave
 * the list untouched when it is refused or cancelled. After a successful creation or an attempted
 * deletion the list is reloaded and its last entry selected, which fits a new type only while the
 * store lists it last.
 */
#include "ui/editor/card_type_manager.h"

#include <string>
#include <vector>

#include "app/card_outcome_texts.h"
#include "store/failure_text.h"

namespace ui {
namespace {

constexpr std::string_view kNewTypePrompt = "请输入新建类型名称！\r\n比如：腾讯密保，网易密保，网游密保，网站密保等";
constexpr std::string_view kNewTypeTitle = "新建类型";
constexpr std::string_view kTypesNotRead = "密保卡类型读取失败！";
constexpr std::string_view kNoTypeSelected = "错误命令，请选择要删除的类型。";

std::string TypeMessage(std::string_view name, std::string_view outcome) {
    return "类型： " + std::string(name) + " " + std::string(outcome);
}

}  // namespace

void CardTypeManager::reloadTypes() {
    const auto types = store_.loadTypes();
    if (!types.ok()) {
        // After a failed read the list is emptied, so no entry from an earlier load stays on show.
        list_.setTypes({});
        dialogs_.showError(store::WithReason(kTypesNotRead, types.status()));
        return;
    }
    list_.setTypes(types.value());
}

void CardTypeManager::reloadAndSelectLast() {
    reloadTypes();
    list_.selectType(list_.typeCount() - 1);  // -1, nothing, when the list is empty
}

bool CardTypeManager::createType() {
    const std::optional<std::string> name = dialogs_.askText(kNewTypePrompt, kNewTypeTitle);
    if (!name) return false;
    // Taken as typed: a name of blanks is a name.
    if (name->empty()) {
        dialogs_.showError(app::kEmptyType);
        return false;
    }
    // The lookup can itself fail, so its status is tested before its value: a failed read must not
    // pass for a free name.
    const auto exists = store_.typeExists(*name);
    if (!exists.ok()) {
        dialogs_.showError(store::WithReason(app::kTypeNotCreated, exists.status()));
        return false;
    }
    if (exists.value()) {
        dialogs_.showError(TypeMessage(*name, "已经存在！"));
        return false;
    }
    if (!store_.insertType(*name).ok()) {
        dialogs_.showError(app::kTypeNotCreated);
        return false;
    }
    dialogs_.showInformation(app::kTypeCreated);
    reloadAndSelectLast();
    return true;
}

bool CardTypeManager::deleteSelectedType() {
    const int selected = list_.selectedType();
    if (selected < 0) {
        dialogs_.showError(kNoTypeSelected);
        return false;
    }
    const std::string name = list_.typeText(selected);
    if (!dialogs_.askYesNo("是否删除类型：" + name + "？")) return false;
    const bool deleted = store_.deleteType(name).ok();
    if (deleted) {
        dialogs_.showInformation(TypeMessage(name, "已经删除！"));
    } else {
        dialogs_.showError(TypeMessage(name, "删除失败！"));
    }
    // Runs after a refused deletion too, so the selection still moves to the last entry.
    reloadAndSelectLast();
    return deleted;
}

}  // namespace ui
