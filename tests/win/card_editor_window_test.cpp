// The card editor window against real Win32 controls: its layout, the typing filters,
// select-all on focus and the orientation picture. Its checks, saving and type
// buttons are exercised through the whole program in the end-to-end tests.
#include <windows.h>

#include <gtest/gtest.h>

#include "store/testing/mem_card_store.h"
#include "thread_script.h"
#include "ui/editor/card_editor_controls.h"
#include "ui/editor/card_editor_window.h"
#include "win32/wide_text.h"
#include "win32/window.h"

namespace {

using wintest::TextOf;
using wintest::ThreadScript;
using wintest::ThreadWindows;

struct PlainWindow : win32::Window {};

HWND ChildWith(HWND window, const wchar_t* class_name, const std::wstring& text) {
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64];
        ::GetClassNameW(child, name, 64);
        if (std::wstring(name) == class_name && TextOf(child) == text) return child;
    }
    return nullptr;
}

HWND ChildWithText(HWND window, const char* gbk_text) {
    for (const wchar_t* class_name : {L"Button", L"Edit", L"Static"})
        if (HWND child = ChildWith(window, class_name, win32::WideFromGbk(gbk_text))) return child;
    return nullptr;
}

HWND PictureOf(HWND editor) { return ::GetDlgItem(editor, ui::card_editor_controls::图片框1.id); }

// The edit boxes that start with text: account, serial, letters.
HWND NthEdit(HWND editor, int n) {
    namespace ids = ui::card_editor_controls;
    const int boxes[] = {ids::密保帐号.id, ids::密保序列号.id, ids::坐标字母串框.id};
    return ::GetDlgItem(editor, boxes[n]);
}

RECT BoundsIn(HWND window, HWND child) {
    RECT bounds;
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// Every control of the editor by its class and start text, at its designed place.
const struct {
    const wchar_t* class_name;
    const char* text;
    int x, y, width, height;
} kExpectedLayout[] = {
    {L"Static", "密保卡类型：", 8, 8, 80, 24},
    {L"ComboBox", "", 80, 9, 100, 0},
    {L"Button", "新建类型", 184, 8, 64, 24},
    {L"Button", "删除类型", 256, 8, 64, 24},
    {L"Static", "密保卡帐号：", 8, 40, 80, 24},
    {L"Edit", "请输入密保卡帐号或其他标题！", 80, 41, 232, 20},
    {L"Static", "密保序列号：", 8, 72, 88, 24},
    {L"Edit", "请输入密保卡的序列号！", 80, 72, 232, 20},
    {L"Static", "坐标字母串：", 8, 104, 80, 24},
    {L"Edit", "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z", 80, 104, 180, 20},
    {L"Button", "分割", 260, 103, 35, 20},
    {L"Button", "？", 294, 103, 20, 20},
    {L"Button", "全部分割", 256, 122, 60, 24},
    {L"Static", "密保卡坐标：", 8, 140, 72, 15},
    {L"Button", "横向字母", 88, 139, 72, 16},
    {L"Button", "纵向字母", 170, 139, 76, 16},
    {L"Static", "密保卡参数：（每个参数用 - 隔开）", 8, 172, 208, 16},
    {L"Button", "查看例子", 215, 167, 64, 24},
    {L"Edit", "", 11, 195, 302, 120},
    {L"Button", "添加密保卡", 128, 321, 80, 28},
    {L"Button", "返回主界面", 224, 321, 80, 28},
    {L"Static", "", 0, 0, 96, 88},  // the picture, hidden
};

class CardEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.create({L"EditorTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 500, 500}));
        ::ShowWindow(owner.hwnd(), SW_SHOW);
    }

    // Opens the editor in add mode and runs `steps` inside it; the last step closes it.
    void runEditor(std::vector<ThreadScript::Step> steps) {
        ThreadScript script(std::move(steps));
        ui::CardEditorWindow::open(owner.hwnd(), store, {}, [this] { ++reloads; });
        EXPECT_TRUE(script.finished());
    }

    static HWND Editor() {
        auto windows = ThreadWindows(ui::card_editor_controls::kWindowClass);
        return windows.empty() ? nullptr : windows.front();
    }

    store::testing::MemCardStore data;
    store::CardStore& store = data.store;
    PlainWindow owner;
    int reloads = 0;
};

TEST_F(CardEditorWindowTest, EveryControlIsAtItsDesignedPlaceWithItsStartText) {
    struct Found {
        bool present;
        RECT bounds;
    };
    std::vector<Found> found;
    int child_count = 0;
    RECT window_bounds{};
    std::wstring caption;
    bool owner_enabled = true;
    runEditor({[&] {
        HWND editor = Editor();
        if (!editor) return false;
        ::GetWindowRect(editor, &window_bounds);
        caption = TextOf(editor);
        for (const auto& want : kExpectedLayout) {
            HWND child = ChildWith(editor, want.class_name, win32::WideFromGbk(want.text));
            found.push_back({child != nullptr, child ? BoundsIn(editor, child) : RECT{}});
        }
        for (HWND child = ::GetWindow(editor, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++child_count;
        owner_enabled = ::IsWindowEnabled(owner.hwnd());
        wintest::Click(ChildWithText(editor, "返回主界面"));
        return true;
    }});
    EXPECT_EQ(caption, win32::WideFromGbk("添加密保卡"));
    EXPECT_EQ(window_bounds.right - window_bounds.left, 333);
    EXPECT_EQ(window_bounds.bottom - window_bounds.top, 387);
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(::IsWindowEnabled(owner.hwnd()));
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(store.loadAllCards().value().empty());

    ASSERT_EQ(found.size(), std::size(kExpectedLayout));
    EXPECT_EQ(child_count, static_cast<int>(std::size(kExpectedLayout)));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& want = kExpectedLayout[i];
        const RECT& got = found[i].bounds;
        SCOPED_TRACE(want.text);
        ASSERT_TRUE(found[i].present);
        EXPECT_EQ(got.left, want.x);
        EXPECT_EQ(got.top, want.y);
        EXPECT_EQ(got.right - got.left, want.width);
        if (want.height) {
            EXPECT_EQ(got.bottom - got.top, want.height);  // a drop-down sizes itself
        }
    }
}

TEST_F(CardEditorWindowTest, TypingFiltersTheSerialAndCapitalisesLettersButProgramTextPasses) {
    std::wstring serial, letters, letters_set;
    LRESULT across = 0, down = 0;
    runEditor({[&] {
        HWND editor = Editor();
        if (!editor) return false;
        HWND serial_box = NthEdit(editor, 1);
        ::SetWindowTextW(serial_box, L"");
        for (wchar_t typed : std::wstring(L"a1-x2 3\b")) ::SendMessageW(serial_box, WM_CHAR, typed, 0);
        serial = TextOf(serial_box);
        HWND letters_box = NthEdit(editor, 2);
        ::SetWindowTextW(letters_box, L"");
        for (wchar_t typed : std::wstring(L"ab,C")) ::SendMessageW(letters_box, WM_CHAR, typed, 0);
        letters = TextOf(letters_box);
        ::SetWindowTextW(letters_box, L"abc");
        letters_set = TextOf(letters_box);
        across = ::SendMessageW(ChildWithText(editor, "横向字母"), BM_GETCHECK, 0, 0);
        down = ::SendMessageW(ChildWithText(editor, "纵向字母"), BM_GETCHECK, 0, 0);
        ::PostMessageW(editor, WM_CLOSE, 0, 0);
        return true;
    }});
    EXPECT_EQ(serial, L"1-2");  // the space was refused, Backspace took the 3
    EXPECT_EQ(letters, L"AB,C");
    EXPECT_EQ(letters_set, L"abc");
    EXPECT_EQ(across, BST_CHECKED);
    EXPECT_EQ(down, BST_UNCHECKED);
}

TEST_F(CardEditorWindowTest, BoxesSelectAllTheirTextOnFocusAndTheLetterBoxOnDoubleClick) {
    std::vector<std::pair<DWORD, int>> selections;  // selection end, text length
    HWND editor = nullptr;
    const auto focus_box = [&](int n) {
        return [&, n] {
            if (!(editor = Editor())) return false;
            HWND box = NthEdit(editor, n);
            ::SetFocus(box);
            return true;
        };
    };
    const auto read_selection = [&](int n) {
        return [&, n] {
            HWND box = NthEdit(editor, n);
            DWORD start = 0, end = 0;
            ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (start != 0) return false;
            selections.push_back({end, ::GetWindowTextLengthW(box)});
            return true;
        };
    };
    runEditor({focus_box(0), read_selection(0), focus_box(1), read_selection(1), focus_box(2), read_selection(2),
               [&] {
                   HWND letters = NthEdit(editor, 2);
                   ::SendMessageW(letters, EM_SETSEL, 3, 3);
                   ::SendMessageW(letters, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
                   ::SendMessageW(letters, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                   return true;
               },
               read_selection(2),
               [&] {
                   ::PostMessageW(editor, WM_CLOSE, 0, 0);
                   return true;
               }});
    ASSERT_EQ(selections.size(), 4u);
    for (const auto& [end, length] : selections) {
        EXPECT_GT(length, 0);
        EXPECT_EQ(end, static_cast<DWORD>(length));
    }
}

TEST_F(CardEditorWindowTest, ThePictureShowsBelowTheButtonUnderTheMouseUntilTheMouseCrossesTheFreeArea) {
    struct Seen {
        bool visible;
        RECT bounds;
        bool has_image;
    };
    std::vector<Seen> seen;
    HWND editor = nullptr;
    const auto look = [&] {
        HWND picture = PictureOf(editor);
        seen.push_back({::IsWindowVisible(picture) != 0, BoundsIn(editor, picture),
                        ::SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0});
    };
    runEditor({[&] {
        if (!(editor = Editor())) return false;
        HWND across = ChildWithText(editor, "横向字母");
        HWND down = ChildWithText(editor, "纵向字母");
        look();
        ::SendMessageW(across, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        look();
        ::SendMessageW(down, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        look();
        ::SendMessageW(editor, WM_MOUSEMOVE, 0, MAKELPARAM(300, 160));
        look();
        ::SendMessageW(down, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        look();
        ::PostMessageW(editor, WM_CLOSE, 0, 0);
        return true;
    }});
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0].visible);
    for (int i : {1, 2}) {
        EXPECT_TRUE(seen[i].visible) << i;
        EXPECT_TRUE(seen[i].has_image) << i;
        EXPECT_EQ(seen[i].bounds.left, 98) << i;
        EXPECT_EQ(seen[i].bounds.top, 155) << i;
        EXPECT_EQ(seen[i].bounds.right - seen[i].bounds.left, 96) << i;
        EXPECT_EQ(seen[i].bounds.bottom - seen[i].bounds.top, 88) << i;
    }
    EXPECT_FALSE(seen[3].visible);
    EXPECT_TRUE(seen[4].visible);
    EXPECT_EQ(seen[4].bounds.left, 180);
    EXPECT_EQ(seen[4].bounds.top, 155);
}

}  // namespace
