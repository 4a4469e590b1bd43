// The skin library as the program uses it: a copy loaded by path from a folder with a
// skin file beside it, attached on a thread, then windows and controls created there.
// Each case runs on a thread of its own with its own copy of the library (a distinct
// file name, so a distinct module): the skin holds on to its thread and its module.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "skin/skin_file.h"

namespace skin {
namespace {

using AttachFunction = int(__stdcall*)();

// Keeps the trailing separator, so a file name can be appended directly. With no separator, npos +
// 1 wraps to 0 and the result is empty.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// Expects the library in the folder of the test executable.
std::wstring BuiltLibrary() {
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return FolderOf(exe) + L"SkinH_EL.dll";
}

// A fresh folder under the temp folder holding a copy of the library named after the
// case and, when given, a skin file. Leftovers of an earlier run are removed first.
AttachFunction LoadCopy(const std::wstring& name, const std::optional<std::vector<std::uint8_t>>& skin_file) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"tessaro_skin_test\\";
    const std::wstring folder = root + name + L"\\";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // The copy's own name makes it a separate module with its own statics. SkinH_Attach keeps its
    // palette in a static, so a module loaded twice would go on using the scheme of its first
    // attach.
    const std::wstring library = folder + L"SkinH_EL_" + name + L".dll";
    const std::wstring skin_path = folder + L"skinh.she";
    ::DeleteFileW(skin_path.c_str());
    // FALSE lets the copy replace one left by an earlier run. Here and below, a null result tells
    // the test that the setup failed.
    if (!::CopyFileW(BuiltLibrary().c_str(), library.c_str(), FALSE)) return nullptr;
    if (skin_file) {
        HANDLE file = ::CreateFileW(skin_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        DWORD written = 0;
        ::WriteFile(file, skin_file->data(), static_cast<DWORD>(skin_file->size()), &written, nullptr);
        ::CloseHandle(file);
    }
    // The module is not freed here: attaching pins it in the process anyway.
    HMODULE module = ::LoadLibraryW(library.c_str());
    if (!module) return nullptr;
    return reinterpret_cast<AttachFunction>(reinterpret_cast<void*>(::GetProcAddress(module, "SkinH_Attach")));
}

// Waiting for the thread keeps the locals that a body captures by reference alive, and lets the
// test read results afterwards without a lock. A failed ASSERT inside a body leaves that body
// only, not the test.
void OnOwnThread(const std::function<void()>& body) { std::thread(body).join(); }

// The face stays that of the default scheme, so the font height is what tells the two fonts apart:
// 12 points here against 9 there.
SkinScheme TestScheme() {
    SkinScheme scheme = DefaultScheme();
    scheme.colour(ColourRole::WindowBackground) = {0xE0, 0xF0, 0xE8};
    scheme.colour(ColourRole::WindowText) = {0x10, 0x20, 0x30};
    scheme.colour(ColourRole::GroupText) = {0x00, 0x60, 0xC0};
    scheme.colour(ColourRole::ButtonFace) = {0xD0, 0xE0, 0xF0};
    scheme.colour(ColourRole::ButtonText) = {0x11, 0x22, 0x33};
    scheme.colour(ColourRole::EditBackground) = {0xFF, 0xFE, 0xF0};
    scheme.colour(ColourRole::EditText) = {0x20, 0x10, 0x00};
    scheme.colour(ColourRole::ListBackground) = {0xF8, 0xF8, 0xFF};
    scheme.colour(ColourRole::ListText) = {0x00, 0x00, 0x40};
    scheme.font_points = 12;
    return scheme;
}

// A COLORREF holds red in its lowest byte: {0xE0, 0xF0, 0xE8} becomes 0x00E8F0E0.
COLORREF Ref(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

// A null or invalid handle gives CLR_INVALID (0xFFFFFFFF), which no RGB value can equal, so a
// missing brush cannot pass for a colour.
COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH description{};
    if (!::GetObjectW(brush, sizeof description, &description)) return CLR_INVALID;
    return description.lbColor;
}

// Starts from CLR_INVALID so that an answer which was not filled in differs from any expected
// colour.
struct ColourAnswer {
    COLORREF background = CLR_INVALID;
    COLORREF text = CLR_INVALID;
    bool operator==(const ColourAnswer&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages. The hex
// digits read blue, green, red.
void PrintTo(const ColourAnswer& answer, std::ostream* os) {
    *os << std::hex << "{background " << answer.background << ", text " << answer.text << "}";
}

// What `parent` answers to a control-colour message about `control`.
ColourAnswer AskColour(HWND parent, UINT message, HWND control) {
    // A memory DC is enough, because the answer has two parts: the brush returned and the text
    // colour set in the DC. A new DC has black text, so a parent that sets no colour shows up as
    // 0.
    HDC dc = ::CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    // The text colour must be read before the DC is deleted.
    const ColourAnswer answer{BrushColour(brush), ::GetTextColor(dc)};
    ::DeleteDC(dc);
    return answer;
}

ColourAnswer Expected(const SkinScheme& scheme, ColourRole background, ColourRole text) {
    return {Ref(scheme.colour(background)), Ref(scheme.colour(text))};
}

struct FontFacts {
    std::wstring face;
    LONG height = 0;
};

// A control without a font of its own answers WM_GETFONT with null. That gives an empty face and
// height 0, which match no skin font.
FontFacts FontOf(HWND control) {
    LOGFONTW description{};
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    if (!font || !::GetObjectW(font, sizeof description, &description)) return {};
    return {description.lfFaceName, description.lfHeight};
}

// The minus sign asks for character height rather than cell height. At 96 dots per inch 12 points
// give -(12 * 96 / 72) = -16, and 9 points give -12.
LONG HeightOf(int points) {
    HDC screen = ::GetDC(nullptr);
    const LONG height = -::MulDiv(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    return height;
}

// A plain top-level window of a class with the usual dialog-grey background.
const wchar_t kFrameClass[] = L"SkinTestFrame";
const wchar_t kOwnColoursClass[] = L"SkinTestOwnColours";

// Plays a program that colours its own labels: red text on a black brush for static controls, with
// default handling for the rest.
LRESULT CALLBACK OwnColoursProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CTLCOLORSTATIC) {
        ::SetTextColor(reinterpret_cast<HDC>(wparam), RGB(0xFF, 0, 0));
        return reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH));
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterTestClasses() {
    WNDCLASSEXW frame{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = &::DefWindowProcW;
    frame.hInstance = ::GetModuleHandleW(nullptr);
    // A system colour index plus one stands in for a brush here; it is not a GDI object that
    // BrushColour could read.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = kFrameClass;
    ::RegisterClassExW(&frame);
    // Copies the frame's class, so the two differ in procedure and name alone.
    WNDCLASSEXW own = frame;
    own.lpfnWndProc = &OwnColoursProcedure;
    own.lpszClassName = kOwnColoursClass;
    ::RegisterClassExW(&own);
}

// Created without WS_VISIBLE, so no window appears during the run. It belongs to the calling
// thread, which must be the one that attaches the skin.
HWND Frame(const wchar_t* class_name = kFrameClass) {
    return ::CreateWindowExW(0, class_name, L"skin test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

// The parent stays hidden, so WS_VISIBLE does not bring the child onto the screen.
HWND Child(HWND parent, const wchar_t* class_name, DWORD style = 0, const wchar_t* text = L"标签") {
    return ::CreateWindowExW(0, class_name, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 24, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

class SkinLibraryTest : public ::testing::Test {
protected:
    // Runs once before the first test. The list view class must be registered before WC_LISTVIEWW
    // can be created, and the window classes serve the threads of all tests.
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        RegisterTestClasses();
    }
};

TEST_F(SkinLibraryTest, SkinsNewWindowsWithTheSchemeFromTheFile) {
    const SkinScheme scheme = TestScheme();
    const AttachFunction attach = LoadCopy(L"new_windows", EncodeSkinFile(scheme));
    ASSERT_NE(attach, nullptr);
    OnOwnThread([&] {
        // Attached before any window exists, so everything below depends on the skin noticing new
        // windows.
        attach();
        HWND frame = Frame();
        HWND label = Child(frame, L"Static");
        HWND button = Child(frame, L"Button", BS_PUSHBUTTON);
        // Push button, check box and group box share the class Button and differ only in style, so
        // the skin has to look at the style to choose their colours.
        HWND check = Child(frame, L"Button", BS_AUTOCHECKBOX);
        HWND group = Child(frame, L"Button", BS_GROUPBOX);
        HWND edit = Child(frame, L"Edit");
        HWND list = Child(frame, L"ListBox");
        HWND list_view = Child(frame, WC_LISTVIEWW, LVS_REPORT);
        // Stops here if a window is missing, since questions about a null handle would only
        // produce misleading failures.
        ASSERT_TRUE(frame && label && button && check && group && edit && list && list_view);

        using R = ColourRole;
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, label), Expected(scheme, R::WindowBackground, R::WindowText));
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, check), Expected(scheme, R::WindowBackground, R::WindowText));
        // A group box is asked about with the same message as a label, yet must get the GroupText
        // colour.
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, group), Expected(scheme, R::WindowBackground, R::GroupText));
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORBTN, button), Expected(scheme, R::ButtonFace, R::ButtonText));
        EXPECT_EQ(AskColour(frame, WM_CTLCOLOREDIT, edit), Expected(scheme, R::EditBackground, R::EditText));
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORLISTBOX, list), Expected(scheme, R::ListBackground, R::ListText));
        EXPECT_EQ(BrushColour(reinterpret_cast<HBRUSH>(::GetClassLongPtrW(frame, GCLP_HBRBACKGROUND))),
                  Ref(scheme.colour(R::WindowBackground)));
        // A list view keeps its background colour itself instead of asking its parent, so it is
        // read from the control.
        EXPECT_EQ(static_cast<COLORREF>(::SendMessageW(list_view, LVM_GETBKCOLOR, 0, 0)),
                  Ref(scheme.colour(R::ListBackground)));

        for (HWND control : {label, button, edit, list}) {
            const FontFacts font = FontOf(control);
            EXPECT_EQ(font.face, L"宋体");
            // Compared with the file's 12 points; a fall back to the default scheme would give the
            // height for 9.
            EXPECT_EQ(font.height, HeightOf(12));
        }
        // A default font set later gives way to the skin's; a font the program made stays.
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        EXPECT_EQ(FontOf(button).face, L"宋体");
        LOGFONTW own_description{};
        // Differs from the skin's font in face, so the check below can tell which of the two the
        // button holds.
        own_description.lfHeight = -20;
        wcscpy(own_description.lfFaceName, L"Tahoma");
        HFONT own_font = ::CreateFontIndirectW(&own_description);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(own_font), FALSE);
        EXPECT_EQ(FontOf(button).face, L"Tahoma");
        ::DestroyWindow(frame);
        ::DeleteObject(own_font);
    });
}

// The skin must give way where the window procedure already answers a colour message. The expected
// black and red come from OwnColoursProcedure, not from TestScheme.
TEST_F(SkinLibraryTest, LeavesTheProgramsOwnColourAnswers) {
    const AttachFunction attach = LoadCopy(L"own_colours", EncodeSkinFile(TestScheme()));
    ASSERT_NE(attach, nullptr);
    OnOwnThread([&] {
        attach();
        HWND frame = Frame(kOwnColoursClass);
        HWND label = Child(frame, L"Static");
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, label), (ColourAnswer{RGB(0, 0, 0), RGB(0xFF, 0, 0)}));
        ::DestroyWindow(frame);
    });
}

// The main window's procedure is replaced after the skin is attached; it forwards with
// CallWindowProcW, and both the program's procedure and the skin go on working.
WNDPROC g_previous_procedure = nullptr;
// Global because a window procedure has no parameter for a test's own data. One test uses it,
// starting from 0.
int g_replacement_calls = 0;

// WM_APP is answered here and not passed on, so its result proves that the replacement is really
// called. The rest goes through CallWindowProcW, since a previous procedure obtained from
// SetWindowLongPtrW may be a handle rather than a callable address.
LRESULT CALLBACK ReplacementProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_APP) return ++g_replacement_calls;
    return ::CallWindowProcW(g_previous_procedure, hwnd, message, wparam, lparam);
}

TEST_F(SkinLibraryTest, ExistingWindowsSecondAttachAndReplacedProcedure) {
    const SkinScheme scheme = TestScheme();
    const AttachFunction attach = LoadCopy(L"existing", EncodeSkinFile(scheme));
    ASSERT_NE(attach, nullptr);
    OnOwnThread([&] {
        // Frame and label exist before the attach, so the skin has to find them by itself.
        HWND frame = Frame();
        HWND label = Child(frame, L"Static");
        attach();
        // A second attach on the same thread must do no harm: the colours and font below are those
        // of a single one.
        attach();
        const ColourAnswer skinned = Expected(scheme, ColourRole::WindowBackground, ColourRole::WindowText);
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, label), skinned);
        EXPECT_EQ(FontOf(label).face, L"宋体");

        g_previous_procedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProcedure)));
        // Created after the procedure was replaced, to show that the skin still notices new
        // children of this frame.
        HWND later = Child(frame, L"Static");
        // The counter goes from 0 to 1, so the message arrived at the replacement exactly once.
        EXPECT_EQ(::SendMessageW(frame, WM_APP, 0, 0), 1);
        EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, later), skinned);
        EXPECT_EQ(FontOf(later).face, L"宋体");
        EXPECT_EQ(FontOf(later).height, HeightOf(12));
        // Destruction passes through the replaced procedure as well, and must still take the child
        // along with its parent.
        EXPECT_TRUE(::DestroyWindow(frame));
        EXPECT_FALSE(::IsWindow(later));
    });
}

// Runs inside the message box's own loop: checks the box, then presses its OK button.
struct BoxReport {
    // Filled by the timer callback on the box's thread and read by the test after that thread has
    // been joined, so it needs no lock.
    bool found = false;
    ColourAnswer dialog;
    ColourAnswer text;
    std::wstring message;
};
BoxReport g_box;

// #32770 is the system's class for dialogs, message boxes included. TRUE goes on to the next
// window; FALSE ends the search with the handle stored. A longer class name is cut to 15
// characters, which cannot turn it into a match.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

void CALLBACK CheckBoxAndPressOk(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
    // The box may not exist yet. The timer is left running, so the search is repeated at the next
    // tick; once the box is found, the timer is stopped and the checks run once.
    if (!box) return;
    ::KillTimer(nullptr, timer);
    g_box.found = true;
    // The control with the message text, which is both asked for its colours and read for its
    // content.
    HWND text = ::GetDlgItem(box, 0xFFFF);
    g_box.dialog = AskColour(box, WM_CTLCOLORDLG, box);
    g_box.text = AskColour(box, WM_CTLCOLORSTATIC, text);
    wchar_t message[64] = {};
    ::GetWindowTextW(text, message, 64);
    // Copied now, because the box and its text are gone by the time the test compares them.
    g_box.message = message;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(SkinLibraryTest, MessageBoxesAreSkinnedAndStillAnswer) {
    const SkinScheme scheme = TestScheme();
    const AttachFunction attach = LoadCopy(L"message_box", EncodeSkinFile(scheme));
    ASSERT_NE(attach, nullptr);
    OnOwnThread([&] {
        attach();
        ::SetTimer(nullptr, 0, 50, &CheckBoxAndPressOk);
        // MessageBoxW does not return until the box is answered. Its own message loop delivers the
        // timer set above, and the callback posts IDOK, which becomes the result. Posting rather
        // than sending lets the callback finish before the box closes.
        EXPECT_EQ(::MessageBoxW(nullptr, L"数据库加载失败！", L"信息：", MB_OK | MB_ICONERROR), IDOK);
    });
    // Checked first, because without a box the other fields of the report hold nothing but their
    // defaults.
    ASSERT_TRUE(g_box.found);
    EXPECT_EQ(g_box.message, L"数据库加载失败！");
    EXPECT_EQ(g_box.dialog.background, Ref(scheme.colour(ColourRole::WindowBackground)));
    EXPECT_EQ(g_box.text, Expected(scheme, ColourRole::WindowBackground, ColourRole::WindowText));
}

TEST_F(SkinLibraryTest, UnusableSkinFilesFallBackToTheDefaultScheme) {
    std::vector<std::uint8_t> damaged = EncodeSkinFile(TestScheme());
    // Flips a bit in the padding: size, magic and scheme stay intact, so the checksum alone can
    // reject this file.
    damaged[20000] ^= 0x01;
    std::vector<std::uint8_t> long_file = EncodeSkinFile(TestScheme());
    // Makes the file 26371 bytes long, one too many for the size test, though its content is
    // otherwise valid.
    long_file.push_back(0);
    // The name becomes part of the folder and library names, so it must differ from case to case;
    // otherwise a case would get a module that is already attached.
    struct Case {
        const wchar_t* name;
        std::optional<std::vector<std::uint8_t>> file;
    };
    const std::vector<Case> cases = {
        {L"missing", std::nullopt},
        {L"empty", std::vector<std::uint8_t>{}},
        {L"short", std::vector<std::uint8_t>(100, '.')},
        {L"long", long_file},
        {L"damaged", damaged},
    };
    const SkinScheme defaults = DefaultScheme();
    for (const Case& c : cases) {
        const AttachFunction attach = LoadCopy(c.name, c.file);
        ASSERT_NE(attach, nullptr);
        OnOwnThread([&] {
            attach();
            HWND frame = Frame();
            HWND label = Child(frame, L"Static");
            // The long and damaged files carry TestScheme, so wrongly accepting one would show in
            // these colours and in a font of 12 points instead of 9.
            EXPECT_EQ(AskColour(frame, WM_CTLCOLORSTATIC, label),
                      Expected(defaults, ColourRole::WindowBackground, ColourRole::WindowText))
                << std::string(c.name, c.name + wcslen(c.name));
            EXPECT_EQ(FontOf(label).face, L"宋体");
            EXPECT_EQ(FontOf(label).height, HeightOf(defaults.font_points));
            ::DestroyWindow(frame);
        });
    }
}

}  // namespace
}  // namespace skin
