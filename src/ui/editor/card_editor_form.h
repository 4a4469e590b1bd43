// What the card editor's decisions need of its window: the type list, the text boxes,
// the orientation buttons and picture, and everything the user is told. The window
// implements these over its real controls; the tests record them. Texts are code
// page 936; positions are designed pixels relative to the window.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lookup/letter_orientation.h"

namespace ui {

// The drop-down list of card types; entries are indexed from 0, -1 is no entry.
class TypeList {
public:
    virtual ~TypeList() = default;
    // Replaces all entries; none is selected afterwards.
    virtual void setTypes(std::span<const std::string> types) = 0;
    virtual int typeCount() const = 0;
    virtual std::string typeText(int index) const = 0;
    virtual int selectedType() const = 0;
    virtual void selectType(int index) = 0;
};

enum class EditorBox { Account, Serial, Letters, Content };

struct DesignedBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DesignedBounds&, const DesignedBounds&) = default;
};

class CardEditorForm : public TypeList {
public:
    virtual std::string text(EditorBox box) const = 0;
    virtual void setText(EditorBox box, std::string_view text) = 0;
    virtual void focus(EditorBox box) = 0;
    virtual void focusTypeList() = 0;
    virtual void putCaretAtEnd(EditorBox box) = 0;

    // The checked one of the two orientation buttons.
    virtual lookup::LetterOrientation orientation() const = 0;
    virtual void setOrientation(lookup::LetterOrientation orientation) = 0;
    virtual DesignedBounds orientationButtonBounds(lookup::LetterOrientation orientation) const = 0;

    virtual bool isIllustrationShown() const = 0;
    // Shows the picture of `orientation` with its top left corner at x, y.
    virtual void showIllustration(lookup::LetterOrientation orientation, int x, int y) = 0;
    virtual void hideIllustration() = 0;

    virtual void setSaveCaption(std::string_view caption) = 0;
    virtual void close() = 0;
};

// Modal boxes: message boxes without an owner, and the input box.
class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    virtual void showError(std::string_view text) = 0;
    virtual void showInformation(std::string_view text) = 0;
    virtual void showPlain(std::string_view text, std::string_view title) = 0;  // no icon
    virtual bool askYesNo(std::string_view text) = 0;                           // true for Yes
    // The typed text on OK; none on Cancel.
    virtual std::optional<std::string> askText(std::string_view prompt, std::string_view title) = 0;
};

}  // namespace ui
