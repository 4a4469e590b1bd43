// The program at 100 %, 150 % and 200 %: started under a screen DPI of 96, 144 and 192, its windows
// take the designed layout scaled, every control stays inside its container and no text
// is cut. A move to a monitor of another DPI (WM_DPICHANGED) lays the window out anew.
// Wine takes the DPI from the current user's "LogPixels" when a process starts; the
// tests run one at a time, so a test may change it for its own starts.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <string>

#include "database_tool_driver.h"
#include "driver_input.h"
#include "layout_check.h"
#include "program_session.h"
#include "ui/dbtool/database_tool_layout.h"
#include "ui/main/main_controls.h"
#include "ui/main/main_window_layout.h"
#include "window_capture.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;
namespace tool_layout = ui::database_tool_layout;

// The main window's designed outer size once the start-up has set its width.
constexpr SIZE kMainWindowDesigned{485, 487};
constexpr SIZE kDatabaseToolDesigned{tool_layout::kDesignedWidth, tool_layout::kDesignedHeight};
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
const wchar_t kLogPixels[] = L"LogPixels";

// The screen DPI for programs started while it lives; the value before comes back
// afterwards, also when an assertion ends the test early.
class ScreenDpiSetting {
public:
    explicit ScreenDpiSetting(int dpi) {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &key_, nullptr);
        DWORD type = 0, size = sizeof previous_;
        had_previous_ = ::RegQueryValueExW(key_, kLogPixels, nullptr, &type, reinterpret_cast<BYTE*>(&previous_),
                                           &size) == ERROR_SUCCESS &&
                        type == REG_DWORD;
        set(static_cast<DWORD>(dpi));
    }
    ~ScreenDpiSetting() {
        if (had_previous_) {
            set(previous_);
        } else {
            ::RegDeleteValueW(key_, kLogPixels);
        }
        ::RegCloseKey(key_);
    }
    ScreenDpiSetting(const ScreenDpiSetting&) = delete;
    ScreenDpiSetting& operator=(const ScreenDpiSetting&) = delete;

private:
    void set(DWORD value) {
        ::RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }

    HKEY key_ = nullptr;
    bool had_previous_ = false;
    DWORD previous_ = 0;
};

SIZE ClientSize(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// Within two pixels: the frame's metrics are rounded on their own.
void ExpectClientSize(HWND window, SIZE designed_outer, int dpi) {
    const SIZE expected = ExpectedClientSize(window, designed_outer, dpi);
    const SIZE actual = ClientSize(window);
    EXPECT_NEAR(actual.cx, expected.cx, 2) << "client width at " << dpi << " DPI";
    EXPECT_NEAR(actual.cy, expected.cy, 2) << "client height at " << dpi << " DPI";
    std::printf("client area at %d DPI: %ldx%ld\n", dpi, actual.cx, actual.cy);
}

class Dpi : public ::testing::Test {
protected:
    // Rectangles read from a window of the program are in its pixels only when this
    // process is per-monitor aware too.
    static void SetUpTestSuite() {
        using SetAwareness = BOOL(WINAPI*)(HANDLE);
        const auto set_awareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
        if (set_awareness) set_awareness(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, v2
    }

    // Starts the program in a fresh folder, with one card or none.
    HWND start(const std::wstring& folder_suffix, bool with_card) {
        run = std::make_unique<RunDirectory>(TestName() + folder_suffix);
        if (with_card) {
            EXPECT_TRUE(SeedCards(*run, {{.account = "player", .grid = "13-15-23;99-15-21"}}));
        }
        program = std::make_unique<Program>(*run);
        HWND window = program->waitForMainWindow();
        if (window) ::SetForegroundWindow(window);
        return window;
    }

    // The query panel's caption at its longest: a card chosen.
    void chooseTheCard(HWND window) {
        HWND list = Control(window, ids::超级列表框1.id);
        ClickListRow(list, 0);
        const std::wstring caption = Wide("密保查询-密保卡ID：1");
        EXPECT_TRUE(WaitUntil([&] { return WindowText(Control(window, ids::分组框3.id)) == caption; }));
    }

    // The mouse keyboard is built when it is first opened, at the DPI of that moment.
    static void openTheKeyboard(HWND window) {
        ClickLink(Control(window, ids::鼠标键盘按钮.id));
        EXPECT_TRUE(WaitUntil([&] { return IsShown(Control(window, ids::鼠标键盘.id)); }));
    }

    std::unique_ptr<RunDirectory> run;
    std::unique_ptr<Program> program;
};

class DpiStart : public Dpi, public ::testing::WithParamInterface<int> {};

TEST_P(DpiStart, TheWindowsAreScaledAndNoTextIsCut) {
    const int dpi = GetParam();
    const ScreenDpiSetting setting(dpi);
    {
        SCOPED_TRACE("an empty store: its panel covers the list");
        HWND window = start(L"-empty", false);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(IsShown(Control(window, ids::外形框1.id)));
        ExpectClientSize(window, kMainWindowDesigned, dpi);
        ExpectLaidOutUncut(window, ui::MainWindowControls(), dpi);
        program.reset();
    }
    SCOPED_TRACE("a card, chosen");
    HWND window = start(L"-card", true);
    ASSERT_NE(window, nullptr);
    chooseTheCard(window);
    ExpectClientSize(window, kMainWindowDesigned, dpi);
    ExpectLaidOutUncut(window, ui::MainWindowControls(), dpi);
    EXPECT_TRUE(SaveWindowPicture(window, ModuleFolder() + L"\\dpi-" + std::to_wstring(dpi) + L".bmp"));
    openTheKeyboard(window);
    ExpectLaidOutUncut(window, ui::ScreenKeyboardControls(), dpi);

    HWND tool = OpenDatabaseTool(*program, window);
    ASSERT_NE(tool, nullptr);
    ExpectClientSize(tool, kDatabaseToolDesigned, dpi);
    ExpectLaidOutUncut(tool, tool_layout::Controls(), dpi);
}

INSTANTIATE_TEST_SUITE_P(Screen, DpiStart, ::testing::Values(96, 144, 192),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(Dpi, AMoveToAMonitorOfAnotherDpiLaysTheMainWindowOutAnew) {
    HWND window = start(L"", true);
    ASSERT_NE(window, nullptr);
    chooseTheCard(window);
    constexpr int kNewDpi = 144;
    RECT before{};
    ::GetWindowRect(window, &before);
    const SIZE client = ExpectedClientSize(window, kMainWindowDesigned, kNewDpi);
    // The system's suggestion: nearby, with the client area scaled and the new frame.
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    ASSERT_NE(adjust, nullptr);
    RECT suggested{0, 0, client.cx, client.cy};
    adjust(&suggested, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), TRUE,
           static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), kNewDpi);
    ::OffsetRect(&suggested, before.left + 10 - suggested.left, before.top + 10 - suggested.top);

    RemoteBuffer buffer(window, sizeof suggested);
    ASSERT_TRUE(buffer.write(0, &suggested, sizeof suggested));
    ::SendMessageW(window, kDpiChanged, MAKEWPARAM(kNewDpi, kNewDpi), reinterpret_cast<LPARAM>(buffer.address()));

    RECT after{};
    ::GetWindowRect(window, &after);
    EXPECT_EQ(after.left, suggested.left);
    EXPECT_EQ(after.top, suggested.top);
    EXPECT_EQ(after.right, suggested.right);
    EXPECT_EQ(after.bottom, suggested.bottom);
    // The client area is not checked: Wine keeps drawing the frame and menu bar of the
    // screen's DPI, which no message changes.
    const RECT panel = ClientBounds(Control(window, ids::分组框3.id));
    EXPECT_EQ(panel.left, ::MulDiv(ui::kQueryPanelLeft, kNewDpi, 96));
    EXPECT_EQ(panel.top, ::MulDiv(ui::kQueryPanelTop, kNewDpi, 96));
    EXPECT_EQ(::SendMessageW(Control(window, ids::超级列表框1.id), LVM_GETCOLUMNWIDTH, 2, 0), ::MulDiv(135, kNewDpi, 96));
    ExpectLaidOutUncut(window, ui::MainWindowControls(), kNewDpi);
    openTheKeyboard(window);
    ExpectLaidOutUncut(window, ui::ScreenKeyboardControls(), kNewDpi);
}

}  // namespace
}  // namespace uitest
