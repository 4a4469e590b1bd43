/*
 * Decides what the card editor does when it opens, saves or gets a button or mouse event, reaching
 * the window, message boxes and store only through interfaces. startAdding or startEditing runs
 * first and fills the form; mode and card id set there decide later whether save inserts or
 * updates. save reads the form back, has it checked, writes it, and only after a successful write
 * reports, reloads the list and closes. Free functions hold the text and picture arithmetic, so it
 * can be tested without a window.
 */
#include "ui/editor/card_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/card_outcome_texts.h"
#include "base/gbk.h"
#include "store/failure_text.h"

namespace ui {
namespace {

using lookup::LetterOrientation;

constexpr std::string_view kEdited = "密保卡编辑成功。";
constexpr std::string_view kNotEdited = "密保卡编辑失败。";
constexpr std::string_view kCardNotRead = "密保卡读取失败！";
constexpr std::string_view kCardGoneBefore = "帐号/标题： [";
constexpr std::string_view kCardGoneAfter = "]的密保卡已不存在，请刷新列表后再试！";

constexpr std::string_view kHelpTitle = "帮助";
// showLettersHelp joins the pieces with nothing between them, so each one that starts a line
// brings its own leading line break.
constexpr std::string_view kHelpPieces[] = {
    "坐标字母串，是用户自定义密保卡字母排序功能。",
    "\r\n一般密保卡无需修改，某些特定密保卡可以自行修改。",
    "\r\n",
    "\r\n注意：",
    "\r\n    修改时按顺序填写完卡中全部字母坐标即可，无需填满26个英文字母。",
    "\r\n    修改时请使用逗号(英文逗号 , )分割字母。",
    "\r\n",
    "\r\n分割（按钮）：可以在当前光标位置插入一个分隔符。",
    "\r\n全部分割（按钮）：可以一次性把所以字母串填写进入，然后全部统一添加分隔符。",
};

// Where the picture goes below an orientation button.
constexpr int kIllustrationIndent = 10;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Single-byte letters match in either case; double-byte characters match exactly, so a
// trail byte that happens to be a letter never matches another character.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    std::size_t pos = 0;
    while (pos < prefix.size()) {
        // A text shorter than the prefix fails here: "网游2" does not begin with "网游22". An empty
        // prefix skips the loop and matches any text.
        if (pos >= text.size()) return false;
        const std::size_t length = base::gbk::CharLength(prefix, pos);
        // Equal lengths at every step keep one pos on a character boundary in both strings.
        if (base::gbk::CharLength(text, pos) != length) return false;
        if (length == 1 ? AsciiLower(text[pos]) != AsciiLower(prefix[pos])
                        : text.substr(pos, length) != prefix.substr(pos, length))
            return false;
        pos += length;
    }
    return true;
}

}  // namespace

std::string SeparateAllBytes(std::string_view text) {
    std::string separated;
    for (char byte : text) {
        // The comma goes before each byte but the first, so n bytes become 2n-1. Commas already
        // there count as bytes: "A,B" gives "A,,,B", and a second run adds more.
        if (!separated.empty()) separated += ',';
        separated += byte;
    }
    return separated;
}

DesignedBounds FitPicture(int width, int height, int box_width, int box_height) {
    // An empty picture gets zero size at the middle of the box; this also keeps the divisions
    // below away from zero.
    if (width <= 0 || height <= 0) return {box_width / 2, box_height / 2, 0, 0};
    // Scale by the tighter of the two ratios, compared without rounding.
    int fitted_width = width;
    int fitted_height = height;
    if (width > box_width || height > box_height) {
        // Cross-multiplied form of box_width/width <= box_height/height, in long long so the
        // products do not overflow. For 143x119 in 96x88, 11424 <= 12584, so the width becomes 96
        // and the height (11424+71)/143 = 80.
        if (static_cast<long long>(box_width) * height <= static_cast<long long>(box_height) * width) {
            fitted_width = box_width;
            fitted_height = std::max(1, static_cast<int>((static_cast<long long>(height) * box_width + width / 2) / width));
        } else {
            fitted_height = box_height;
            // Half the divisor is added to round to nearest, and max keeps a very thin picture at
            // least one pixel wide.
            fitted_width = std::max(1, static_cast<int>((static_cast<long long>(width) * box_height + height / 2) / height));
        }
    }
    return {(box_width - fitted_width) / 2, (box_height - fitted_height) / 2, fitted_width, fitted_height};
}

bool SerialBoxAcceptsCharacter(wchar_t typed) { return (typed >= L'0' && typed <= L'9') || typed == L'-' || typed < 0x20; }

// form, dialogs and store are kept by reference and must outlive the editor. reload_card_list may
// be empty; save tests it before the call.
CardEditor::CardEditor(CardEditorForm& form, EditorDialogs& dialogs, store::CardStore& store,
                       std::function<void()> reload_card_list)
    : form_(form),
      dialogs_(dialogs),
      store_(store),
      reload_card_list_(std::move(reload_card_list)),
      types_(store, form, dialogs) {}

// Static, so the card can be looked up before an editor or its window exists. A failed read and an
// empty result get different messages, but both return nullopt.
std::optional<cards::SecurityCard> CardEditor::FindCardToEdit(store::CardStore& store, EditorDialogs& dialogs,
                                                              std::string_view account) {
    auto found = store.findCardsByAccount(account);
    if (!found.ok()) {
        dialogs.showError(store::WithReason(kCardNotRead, found.status()));
        return std::nullopt;
    }
    std::vector<cards::SecurityCard>& cards = found.value();
    if (cards.empty()) {
        dialogs.showError(std::string(kCardGoneBefore) + std::string(account) + std::string(kCardGoneAfter));
        return std::nullopt;
    }
    return std::move(cards.front());
}

void CardEditor::startAdding() {
    mode_ = app::CardEditorMode::Add;
    types_.reloadTypes();
}

void CardEditor::startEditing(const cards::SecurityCard& card) {
    mode_ = app::CardEditorMode::Edit;
    // save hands this id to the check, so the card's own account does not count as taken, and to
    // the store as the card to update.
    edited_card_id_ = card.id;
    types_.reloadTypes();
    form_.setSaveCaption(kEditCaption);
    // Runs after reloadTypes, which refills the list the indexes refer to. The first match wins;
    // with no match nothing is selected, and save will ask for a type.
    for (int index = 0; index < form_.typeCount(); ++index) {
        if (StartsWithIgnoringCase(form_.typeText(index), card.type)) {
            form_.selectType(index);
            break;
        }
    }
    form_.setText(EditorBox::Account, card.account);
    form_.setText(EditorBox::Serial, card.serial);
    form_.setOrientation(lookup::LetterOrientationFromStored(card.orientation));
    form_.setText(EditorBox::Content, card.content);
    form_.setText(EditorBox::Letters, card.letters);
}

app::CardEditorInput CardEditor::readInput() const {
    app::CardEditorInput input;
    // With no selection (-1) input.type stays unset, which the check in save reports.
    if (const int selected = form_.selectedType(); selected >= 0) input.type = form_.typeText(selected);
    input.account = form_.text(EditorBox::Account);
    input.serial = form_.text(EditorBox::Serial);
    input.content = form_.text(EditorBox::Content);
    return input;
}

void CardEditor::save() {
    const app::CardEditorInput input = readInput();
    const app::CardValidation check = app::ValidateCardInput(input, mode_, store_, edited_card_id_);
    if (!check.ok) {
        dialogs_.showError(check.message);
        const auto box_of = [](app::EditorField field) {
            return field == app::EditorField::Account ? EditorBox::Account
                 : field == app::EditorField::Serial  ? EditorBox::Serial
                                                        : EditorBox::Content;
        };
        // None and Type are handled before box_of is called, since box_of would turn either into
        // the content box. None leaves the focus where the user had it.
        switch (check.focus) {
            case app::EditorField::None: break;
            case app::EditorField::Type: form_.focusTypeList(); break;
            default:
                if (check.clearField) form_.setText(box_of(check.focus), "");
                form_.focus(box_of(check.focus));
        }
        return;
    }
    // Dereferencing input.type relies on the check above having refused an unset type.
    const cards::SecurityCard card{edited_card_id_,
                                   *input.type,
                                   input.account,
                                   input.serial,
                                   std::string(lookup::StoredText(form_.orientation())),
                                   input.content,
                                   form_.text(EditorBox::Letters)};
    const bool adding = mode_ == app::CardEditorMode::Add;
    const bool saved = (adding ? store_.insertCard(card) : store_.updateCard(card)).ok();
    if (!saved) {
        dialogs_.showError(adding ? app::kCardNotAdded : kNotEdited);
        return;
    }
    // Closing comes last because in the real form it destroys the window.
    dialogs_.showInformation(adding ? app::kCardAdded : kEdited);
    if (reload_card_list_) reload_card_list_();
    form_.close();
}

void CardEditor::returnToMainWindow() { form_.close(); }

void CardEditor::appendSeparator() {
    form_.setText(EditorBox::Letters, form_.text(EditorBox::Letters) + ",");
    // Focus comes before the caret: in the window, gaining focus queues a select-all, and the
    // caret request must be queued behind it.
    form_.focus(EditorBox::Letters);
    form_.putCaretAtEnd(EditorBox::Letters);
}

void CardEditor::separateAllLetters() { form_.setText(EditorBox::Letters, SeparateAllBytes(form_.text(EditorBox::Letters))); }

void CardEditor::showLettersHelp() {
    std::string help;
    for (std::string_view piece : kHelpPieces) help += piece;
    dialogs_.showPlain(help, kHelpTitle);
}

void CardEditor::showExampleGrid() { form_.setText(EditorBox::Content, kExampleGrid); }

void CardEditor::onMouseOverOrientationButton(LetterOrientation orientation) {
    // While shown, the picture stays as it is until the mouse crosses the free area.
    if (form_.isIllustrationShown()) return;
    // For a button at 88,139 sized 72x16 the picture goes to 98,155.
    const DesignedBounds button = form_.orientationButtonBounds(orientation);
    form_.showIllustration(orientation, button.x + kIllustrationIndent, button.y + button.height);
}

void CardEditor::onMouseOverFreeArea() {
    // Mouse moves arrive in streams, so a picture already hidden is left alone.
    if (form_.isIllustrationShown()) form_.hideIllustration();
}

}  // namespace ui
