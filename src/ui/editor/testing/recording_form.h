// Recording stand-ins for the editor window and its boxes: the form keeps what the
// window would show, the dialogs record every box and give scripted answers.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cards/security_card.h"
#include "ui/editor/card_editor.h"
#include "ui/editor/card_editor_form.h"

namespace ui::testing {

// Holds the window's state in public fields, so a test prepares input by writing a field, runs the
// editor code and reads the outcome from the same fields. Writing a field notifies nobody; code
// under test sees the change when it next asks.
class RecordingForm final : public CardEditorForm {
public:
    std::vector<std::string> types;
    // -1 stands for no selection. Tests may write it directly, which skips the range check in
    // selectType.
    int selected = -1;
    // Every box has an entry from the start because text() reads with at(), which throws for a
    // missing key.
    std::map<EditorBox, std::string> texts{{EditorBox::Account, std::string(app::kAccountPrompt)},
                                           {EditorBox::Serial, std::string(app::kSerialPrompt)},
                                           {EditorBox::Letters, std::string(cards::kDefaultLetters)},
                                           {EditorBox::Content, ""}};
    std::string focused;  // "type", "account", "serial", "letters", "content"
    bool caret_at_end = false;
    lookup::LetterOrientation checked = lookup::LetterOrientation::Across;
    struct Illustration {
        lookup::LetterOrientation orientation;
        int x, y;
        bool operator==(const Illustration&) const = default;
    };
    // Empty while hidden, so one field tells whether an illustration is shown, which one and
    // where.
    std::optional<Illustration> illustration;
    std::string save_caption{kAddCaption};
    bool closed = false;

    // Copies the names, since a span does not own them, and drops the selection; a caller that
    // wants one must select after filling.
    void setTypes(std::span<const std::string> list) override {
        types.assign(list.begin(), list.end());
        selected = -1;
    }
    int typeCount() const override { return static_cast<int>(types.size()); }
    // An index of -1 turns into a huge size_t, so at() throws instead of reading outside the
    // vector.
    std::string typeText(int index) const override { return types.at(static_cast<std::size_t>(index)); }
    int selectedType() const override { return selected; }
    // With three types, 2 is kept and 3 becomes -1. A negative index passes the comparison and is
    // stored as given, so -1 clears the selection.
    void selectType(int index) override { selected = index < typeCount() ? index : -1; }

    std::string text(EditorBox box) const override { return texts.at(box); }
    void setText(EditorBox box, std::string_view text) override { texts[box] = std::string(text); }
    void focus(EditorBox box) override { focused = Name(box); }
    void focusTypeList() override { focused = "type"; }
    // Tells only about the latest call: naming another box sets the flag back to false.
    void putCaretAtEnd(EditorBox box) override { caret_at_end = box == EditorBox::Letters; }

    lookup::LetterOrientation orientation() const override { return checked; }
    void setOrientation(lookup::LetterOrientation orientation) override { checked = orientation; }
    // Answers for the orientation asked about, whichever one is checked.
    DesignedBounds orientationButtonBounds(lookup::LetterOrientation orientation) const override {
        return orientation == lookup::LetterOrientation::Across ? DesignedBounds{88, 139, 72, 16}
                                                                : DesignedBounds{170, 139, 76, 16};
    }
    bool isIllustrationShown() const override { return illustration.has_value(); }
    void showIllustration(lookup::LetterOrientation orientation, int x, int y) override {
        illustration = Illustration{orientation, x, y};
    }
    void hideIllustration() override { illustration.reset(); }

    void setSaveCaption(std::string_view caption) override { save_caption = std::string(caption); }
    void close() override { closed = true; }

private:
    static std::string Name(EditorBox box) {
        switch (box) {
            case EditorBox::Account: return "account";
            case EditorBox::Serial: return "serial";
            case EditorBox::Letters: return "letters";
            case EditorBox::Content: return "content";
        }
        // Reached only by a value outside the enumerators handled above.
        return {};
    }
};

struct ShownBox {
    std::string kind;  // "error", "information", "plain", "question", "input"
    std::string text;
    std::string title;
    bool operator==(const ShownBox&) const = default;
};

// Keeps all kinds of box in one list, so tests can check their order across kinds. Yes/no and text
// answers wait in separate queues, used from the front, and must be queued before the call that
// asks.
class RecordingDialogs final : public EditorDialogs {
public:
    std::vector<ShownBox> shown;
    std::deque<bool> yes_answers;
    // An empty optional plays a cancelled input box, while an empty string plays one confirmed
    // without text.
    std::deque<std::optional<std::string>> text_answers;

    void showError(std::string_view text) override { shown.push_back({"error", std::string(text), ""}); }
    void showInformation(std::string_view text) override { shown.push_back({"information", std::string(text), ""}); }
    void showPlain(std::string_view text, std::string_view title) override {
        shown.push_back({"plain", std::string(text), std::string(title)});
    }
    bool askYesNo(std::string_view text) override {
        // Recorded before the answer is fetched, so the question is on record even if none was
        // queued.
        shown.push_back({"question", std::string(text), ""});
        // at(0) throws on an empty queue, where front() would be undefined behaviour.
        const bool yes = yes_answers.at(0);
        yes_answers.pop_front();
        return yes;
    }
    std::optional<std::string> askText(std::string_view prompt, std::string_view title) override {
        shown.push_back({"input", std::string(prompt), std::string(title)});
        std::optional<std::string> answer = text_answers.at(0);
        text_answers.pop_front();
        return answer;
    }

    // The last box, or an empty record when none was shown.
    ShownBox last() const { return shown.empty() ? ShownBox{} : shown.back(); }
};

}  // namespace ui::testing
