/*
 * Builds the real card editor window and connects it to CardEditor. CardEditorWindow::open looks
 * up the card, creates an EditorWindow, lets the editor fill it and runs it modally. EditorWindow
 * is both the Win32 window and the form the editor works on: commands and mouse moves go to the
 * editor, which calls back through the form methods to read or change the controls. A table
 * describes every control by name, position and text, and names rather than handles link the
 * table, the events and the form methods. The two illustrations are drawn in advance for the
 * window's DPI and redrawn when it changes.
 */
#include "ui/editor/card_editor_window.h"

#include <commctrl.h>

#include <array>

#include "base/check.h"
#include "cards/security_card.h"
#include "resource_ids.h"
#include "ui/editor/card_editor.h"
#include "ui/editor/card_editor_controls.h"
#include "win32/control_builder.h"
#include "win32/control_events.h"
#include "win32/dialog_focus.h"
#include "win32/input_box.h"
#include "win32/message_box.h"
#include "win32/modal_loop.h"
#include "win32/program_font.h"
#include "win32/program_icon.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"
#include "win32/window.h"
#include "win32/window_text.h"

namespace ui {
namespace {

using lookup::LetterOrientation;
using win32::ControlKind;
using win32::ControlSpec;
using win32::Spec;
using namespace card_editor_controls;

constexpr std::string_view kCaption = "添加密保卡";
constexpr int kDesignedWidth = 333;
constexpr int kDesignedHeight = 387;

// Positions are designed pixels. WS_GROUP on 单选框1 opens a group and on 标签5 starts the next, so the
// group holds just the two orientation buttons. ES_WANTRETURN lets Enter start a new line in the
// card content. The picture's 0,0 is a placeholder, since showIllustration moves it each time.
constexpr ControlSpec kControls[] = {
    Spec(标签1, ControlKind::Label, "", 8, 8, 80, 24, "密保卡类型："),
    Spec(类型列表, ControlKind::DropDownList, "", 80, 9, 100, 20),
    Spec(新建类型, ControlKind::Button, "", 184, 8, 64, 24, "新建类型"),
    Spec(删除类型, ControlKind::Button, "", 256, 8, 64, 24, "删除类型"),
    Spec(标签2, ControlKind::Label, "", 8, 40, 80, 24, "密保卡帐号："),
    Spec(密保帐号, ControlKind::Edit, "", 80, 41, 232, 20, app::kAccountPrompt),
    Spec(标签3, ControlKind::Label, "", 8, 72, 88, 24, "密保序列号："),
    Spec(密保序列号, ControlKind::Edit, "", 80, 72, 232, 20, app::kSerialPrompt),
    Spec(标签6, ControlKind::Label, "", 8, 104, 80, 24, "坐标字母串："),
    Spec(坐标字母串框, ControlKind::Edit, "", 80, 104, 180, 20, cards::kDefaultLetters),
    Spec(按钮1, ControlKind::Button, "", 260, 103, 35, 20, "分割"),
    Spec(坐标字母串钮, ControlKind::Button, "", 294, 103, 20, 20, "？"),
    Spec(按钮3, ControlKind::Button, "", 256, 122, 60, 24, "全部分割"),
    Spec(标签4, ControlKind::Label, "", 8, 140, 72, 15, "密保卡坐标："),
    Spec(单选框1, ControlKind::RadioButton, "", 88, 139, 72, 16, "横向字母", WS_GROUP),
    Spec(单选框2, ControlKind::RadioButton, "", 170, 139, 76, 16, "纵向字母"),
    Spec(标签5, ControlKind::Label, "", 8, 172, 208, 16, "密保卡参数：（每个参数用 - 隔开）", WS_GROUP),
    Spec(按钮2, ControlKind::Button, "", 215, 167, 64, 24, "查看例子"),
    Spec(密保卡内容, ControlKind::Edit, "", 11, 195, 302, 120, "", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL),
    Spec(添加密保卡, ControlKind::Button, "", 128, 321, 80, 28, kAddCaption),
    Spec(按钮4, ControlKind::Button, "", 224, 321, 80, 28, "返回主界面"),
    Spec(图片框1, ControlKind::Picture, "", 0, 0, 96, 88),
};

// Looks up by name because the labels all share id 0. A name missing from the table is a
// programming error, hence the check; the return after it only gives that path a value.
const ControlSpec& SpecOf(std::string_view name) {
    for (const ControlSpec& spec : kControls)
        if (spec.name == name) return spec;
    BASE_CHECK(false);
    return kControls[0];
}

std::string_view NameOf(EditorBox box) {
    switch (box) {
        case EditorBox::Account: return 密保帐号;
        case EditorBox::Serial: return 密保序列号;
        case EditorBox::Letters: return 坐标字母串框;
        case EditorBox::Content: return 密保卡内容;
    }
    return 密保卡内容;
}

// A picture of the program's resources drawn into a bitmap of the picture box's size,
// proportions kept, on the window's background.
using MemoryDc = win32::UniqueHandle<win32::NullHandleTraits<HDC, &::DeleteDC>>;

// Selects an object into a device context for the life of the guard.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    // Puts the former object back, since a bitmap should not stay selected when it or its device
    // context is deleted.
    ~Selection() { ::SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Returns a bitmap of exactly the box's size, or an empty object when the resource does not load.
win32::GdiObject FittedPicture(int resource_id, int box_width, int box_height) {
    win32::GdiObject source(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION));
    if (!source) return {};
    BITMAP info{};
    ::GetObjectW(source.get(), sizeof info, &info);
    const DesignedBounds fitted = FitPicture(info.bmWidth, info.bmHeight, box_width, box_height);
    // The screen context only supplies the colour format. A new memory context holds a one-pixel
    // monochrome bitmap, so a target made compatible with it would be monochrome; the screen is
    // used for the bitmap instead.
    HDC screen = ::GetDC(nullptr);
    win32::GdiObject target(::CreateCompatibleBitmap(screen, box_width, box_height));
    MemoryDc from(::CreateCompatibleDC(screen));
    MemoryDc to(::CreateCompatibleDC(screen));
    ::ReleaseDC(nullptr, screen);
    {
        // The inner block ends both selections before target is returned and before the memory
        // contexts are deleted.
        Selection source_selected(from.get(), source.get());
        Selection target_selected(to.get(), target.get());
        // The whole box is painted first because the picture may cover only part of it: 143x119 in
        // 96x88 leaves strips of 4 rows above and below. HALFTONE smooths the reduction and
        // requires the brush origin to be set after it.
        const RECT all{0, 0, box_width, box_height};
        ::FillRect(to.get(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
        ::SetStretchBltMode(to.get(), HALFTONE);
        ::SetBrushOrgEx(to.get(), 0, 0, nullptr);
        ::StretchBlt(to.get(), fitted.x, fitted.y, fitted.width, fitted.height, from.get(), 0, 0, info.bmWidth,
                     info.bmHeight, SRCCOPY);
    }
    return target;
}

class WinEditorDialogs final : public EditorDialogs {
public:
    // The owner is set late because the dialogs exist before the window: open may have to report a
    // missing card first. Only the input box uses it.
    void setOwner(HWND owner) { owner_ = owner; }

    void showError(std::string_view text) override { win32::ShowMessage(text, win32::MessageIcon::Error); }
    void showInformation(std::string_view text) override { win32::ShowMessage(text, win32::MessageIcon::Information); }
    void showPlain(std::string_view text, std::string_view title) override {
        win32::ShowMessage(text, win32::MessageIcon::None, title);
    }
    bool askYesNo(std::string_view text) override {
        return win32::ShowMessage(text, win32::MessageIcon::Question) == win32::MessageResult::Yes;
    }
    std::optional<std::string> askText(std::string_view prompt, std::string_view title) override {
        return win32::InputBox(prompt, title, win32::InputMode::Plain, owner_);
    }

private:
    HWND owner_ = nullptr;
};

class EditorWindow final : public win32::Window, private CardEditorForm {
public:
    // editor_ receives this object as its form while controls_, declared later, is not yet built.
    // The constructors of the editor and its parts may therefore keep the reference but must not
    // call the form.
    EditorWindow(store::CardStore& store, WinEditorDialogs& dialogs, std::function<void()> reload_card_list)
        : dialogs_(dialogs), editor_(*this, dialogs, store, std::move(reload_card_list)) {}

    // Must succeed before the editor fills the form, since every form method works on the controls
    // built here.
    bool create(HWND owner) {
        if (!Window::create(win32::OwnedWindowSpec(kWindowClass, kCaption, {kDesignedWidth, kDesignedHeight}, owner)))
            return false;
        controls_ = win32::BuildControls(hwnd(), kControls, win32::ProgramFont(dpi()), dpi());
        ::ShowWindow(controls_[图片框1], SW_HIDE);
        ::SendMessageW(controls_[单选框1], BM_SETCHECK, BST_CHECKED, 0);
        makePictures();
        routeEvents();
        // Only controls that need messages beyond their notifications are subclassed. Each gets
        // this object's address, so the EditorWindow must outlive its controls.
        for (std::string_view name : {密保序列号, 坐标字母串框, 单选框1, 单选框2, 图片框1})
            ::SetWindowSubclass(controls_[name], &EditorWindow::ControlProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        keepFocusLikeADialog(focus_, controls_[类型列表]);
        dialogs_.setOwner(hwnd());
        win32::CentreOver(hwnd(), owner);
        return true;
    }

    CardEditor& editor() { return editor_; }

private:
    // The illustrations, drawn at the picture box's size for the window's DPI.
    void makePictures() {
        const ControlSpec& picture = SpecOf(图片框1);
        const int picture_width = win32::ScaleToDpi(picture.width, dpi());
        const int picture_height = win32::ScaleToDpi(picture.height, dpi());
        // Index 0 is across and 1 is down; showIllustration picks by the same order.
        pictures_[0] = FittedPicture(IDB_ACROSS_PICTURE, picture_width, picture_height);
        pictures_[1] = FittedPicture(IDB_DOWN_PICTURE, picture_width, picture_height);
    }

    // A picture on show is hidden: the mouse brings it back in the new size.
    void onDpiChanged() override {
        controls_.rescale(dpi(), win32::ProgramFont(dpi()));
        // The picture control may still refer to an old bitmap, so it is hidden before
        // makePictures replaces them. showIllustration sets the new bitmap before showing it
        // again.
        hideIllustration();
        makePictures();
    }

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
            case WM_COMMAND:
                events_.command(LOWORD(wparam), HIWORD(wparam));
                return 0;
            // Moves over a child control normally go to that control, so those that arrive here
            // are over the free area.
            case WM_MOUSEMOVE:
                editor_.onMouseOverFreeArea();
                return 0;
            default:
                return Window::handleMessage(message, wparam, lparam);
        }
    }

    void routeEvents() {
        events_.onCommand(添加密保卡, BN_CLICKED, [this] { editor_.save(); });
        events_.onCommand(按钮4, BN_CLICKED, [this] { editor_.returnToMainWindow(); });
        events_.onCommand(按钮1, BN_CLICKED, [this] { editor_.appendSeparator(); });
        events_.onCommand(按钮3, BN_CLICKED, [this] { editor_.separateAllLetters(); });
        events_.onCommand(坐标字母串钮, BN_CLICKED, [this] { editor_.showLettersHelp(); });
        events_.onCommand(按钮2, BN_CLICKED, [this] { editor_.showExampleGrid(); });
        events_.onCommand(新建类型, BN_CLICKED, [this] { editor_.types().createType(); });
        events_.onCommand(删除类型, BN_CLICKED, [this] { editor_.types().deleteSelectedType(); });
        // After the click that gave the focus has placed the caret.
        for (const win32::ControlName& box : {密保帐号, 密保序列号, 坐标字母串框}) {
            // Posted rather than sent, so it is handled after the current click; a direct call
            // would have its selection undone by the click. box is captured by value because the
            // handler runs long after the loop. The content box is left out, so a click there
            // keeps its caret position.
            events_.onCommand(box, EN_SETFOCUS, [this, box] { ::PostMessageW(controls_[box], EM_SETSEL, 0, -1); });
        }
    }

    // Typing filters of the serial and letter boxes, the letter box's double click, the
    // mouse over the orientation buttons and over the picture.
    static LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                             DWORD_PTR self_pointer) {
        auto* self = reinterpret_cast<EditorWindow*>(self_pointer);
        const int id = ::GetDlgCtrlID(control);
        switch (message) {
            case WM_CHAR:
                // Returning 0 swallows the character before the edit control sees it.
                if (id == 密保序列号.id && !SerialBoxAcceptsCharacter(static_cast<wchar_t>(wparam))) return 0;
                // Changes the character and lets it continue to the edit control: "b" arrives as
                // "B". Anything but a to z passes unchanged.
                if (id == 坐标字母串框.id && wparam >= L'a' && wparam <= L'z') wparam = wparam - L'a' + L'A';
                break;
            case WM_LBUTTONDBLCLK:
                if (id == 坐标字母串框.id) {
                    // The default handling goes first because it selects a word; the select-all
                    // sent afterwards then has the last word.
                    const LRESULT result = ::DefSubclassProc(control, message, wparam, lparam);
                    ::SendMessageW(control, EM_SETSEL, 0, -1);
                    return result;
                }
                break;
            case WM_MOUSEMOVE:
                // Only reports which button the mouse is over; the editor decides whether a
                // picture appears, and the message still reaches the button.
                if (id == 单选框1.id || id == 单选框2.id)
                    self->editor_.onMouseOverOrientationButton(id == 单选框1.id ? LetterOrientation::Across
                                                                              : LetterOrientation::Down);
                // The picture covers other controls when shown, so moving onto it counts as the
                // free area and hides it.
                if (id == 图片框1.id) self->editor_.onMouseOverFreeArea();
                break;
            // The last message a control receives: the subclass has to be removed by now, and the
            // message is still passed on.
            case WM_NCDESTROY:
                ::RemoveWindowSubclass(control, &EditorWindow::ControlProcedure, 0);
                break;
            default: break;
        }
        return ::DefSubclassProc(control, message, wparam, lparam);
    }


    // TypeList
    void setTypes(std::span<const std::string> types) override {
        HWND list = controls_[类型列表];
        ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
        // The converted text is a temporary that lives until SendMessageW returns, which is enough
        // because the list keeps its own copy.
        for (const std::string& type : types)
            ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::WideFromGbk(type).c_str()));
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    int typeCount() const override { return static_cast<int>(::SendMessageW(controls_[类型列表], CB_GETCOUNT, 0, 0)); }
    std::string typeText(int index) const override {
        HWND list = controls_[类型列表];
        const LRESULT length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        // An index outside the list gives CB_ERR, which is negative and must not reach the size
        // calculation below.
        if (length == CB_ERR) return {};
        // CB_GETLBTEXT also writes a terminating null that the length does not count. "Bank" needs
        // 5 characters of room and is then cut back to 4.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return win32::GbkFromWide(text);
    }
    int selectedType() const override {
        const LRESULT selected = ::SendMessageW(controls_[类型列表], CB_GETCURSEL, 0, 0);
        return selected == CB_ERR ? -1 : static_cast<int>(selected);
    }
    void selectType(int index) override {
        ::SendMessageW(controls_[类型列表], CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    // CardEditorForm
    std::string text(EditorBox box) const override { return win32::WindowTextGbk(controls_[NameOf(box)]); }
    void setText(EditorBox box, std::string_view text) override {
        win32::SetWindowTextGbk(controls_[NameOf(box)], text);
    }
    void focus(EditorBox box) override { ::SetFocus(controls_[NameOf(box)]); }
    void focusTypeList() override { ::SetFocus(controls_[类型列表]); }
    // Start -1 removes the selection instead of making one.
    void putCaretAtEnd(EditorBox box) override {
        // After the select-all that the focus asked for.
        ::PostMessageW(controls_[NameOf(box)], EM_SETSEL, static_cast<WPARAM>(-1), -1);
    }

    LetterOrientation orientation() const override {
        // Asking one button is enough: whenever across is not checked, the answer is down.
        return ::SendMessageW(controls_[单选框1], BM_GETCHECK, 0, 0) == BST_CHECKED ? LetterOrientation::Across
                                                                                          : LetterOrientation::Down;
    }
    void setOrientation(LetterOrientation orientation) override {
        // Both buttons are set because BM_SETCHECK changes only the button it is sent to and does
        // not clear the other.
        const bool across = orientation == LetterOrientation::Across;
        ::SendMessageW(controls_[单选框1], BM_SETCHECK, across ? BST_CHECKED : BST_UNCHECKED, 0);
        ::SendMessageW(controls_[单选框2], BM_SETCHECK, across ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    DesignedBounds orientationButtonBounds(LetterOrientation orientation) const override {
        // Taken from the table and not from the real control, so the result stays in designed
        // pixels at any DPI, as the form promises.
        const ControlSpec& spec = SpecOf(orientation == LetterOrientation::Across ? 单选框1 : 单选框2);
        return {spec.x, spec.y, spec.width, spec.height};
    }

    // The control's own visibility is the only record of this state, so there is no flag to keep
    // in step.
    bool isIllustrationShown() const override { return ::IsWindowVisible(controls_[图片框1]) != 0; }
    void showIllustration(LetterOrientation orientation, int x, int y) override {
        HWND picture = controls_[图片框1];
        // The control only borrows the bitmap; pictures_ stays its owner. Image and position are
        // set before the control is shown, so the former picture does not flash up.
        const auto& bitmap = pictures_[orientation == LetterOrientation::Across ? 0 : 1];
        ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
        controls_.moveTo(图片框1, x, y);
        // Above the controls it covers.
        ::SetWindowPos(picture, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    void hideIllustration() override { ::ShowWindow(controls_[图片框1], SW_HIDE); }

    void setSaveCaption(std::string_view caption) override {
        win32::SetWindowTextGbk(controls_[添加密保卡], caption);
    }
    // Destroys the Win32 window but not this object, which lives on the stack of open.
    // CardEditor::save can therefore return normally after calling it.
    void close() override { ::DestroyWindow(hwnd()); }

    WinEditorDialogs& dialogs_;
    CardEditor editor_;
    win32::Controls controls_;
    win32::ControlEvents events_;
    win32::DialogFocus focus_;
    std::array<win32::GdiObject, 2> pictures_;
};

}  // namespace

void CardEditorWindow::open(HWND owner, store::CardStore& store, const CardEditorRequest& request,
                            const std::function<void()>& reload_card_list) {
    // Declared before the window, which keeps a reference to it.
    WinEditorDialogs dialogs;
    std::optional<cards::SecurityCard> card;
    if (request.mode == app::CardEditorMode::Edit) {
        // Done before any window is created, so a card that is gone brings up only the message.
        card = CardEditor::FindCardToEdit(store, dialogs, request.selected_account);
        if (!card) return;
    }
    EditorWindow window(store, dialogs, reload_card_list);
    if (!window.create(owner)) return;
    // The values go in after create has built the controls and before the modal loop starts. An
    // empty card means add mode, because a failed lookup in edit mode has already returned.
    if (card) {
        window.editor().startEditing(*card);
    } else {
        window.editor().startAdding();
    }
    win32::RunModal(window.hwnd(), owner);
}

}  // namespace ui
