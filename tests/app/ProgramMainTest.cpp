// The whole program from its entry point: start-up, the layout around the menu bar and the input
// panel, a second start while it runs, and the end on Ctrl+Q.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/MenuBarQuery.h"
#include "res/resource.h"
#include "support/ProgramDevice.h"

namespace {

// The command that Run posts to end the program once a test's callback has returned.
constexpr int QuitCommand = ID_QUIT;
constexpr int TextControlId = 101;

// Plain copies of the rectangles at one moment, so they can still be compared after the program
// has ended. window and desktop are in screen coordinates; control stays all zero while hasControl
// is false.
struct Layout {
    RECT window{};
    RECT client{};
    RECT control{};  // in the window's client coordinates
    RECT desktop{};
    bool hasControl = false;
};

Layout LayoutOf(HWND main) {
    Layout layout;
    GetWindowRect(main, &layout.window);
    GetClientRect(main, &layout.client);
    layout.desktop = device::VisibleDesktop();
    if (HWND control = GetDlgItem(main, TextControlId)) {
        layout.hasControl = true;
        GetWindowRect(control, &layout.control);
        // The client area's corner on the screen is subtracted from the control's screen
        // rectangle: with the corner at 0,26, a control whose screen top is 26 gets top 0, which
        // is also client.top.
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        layout.control = RECT{layout.control.left - origin.x, layout.control.top - origin.y,
                              layout.control.right - origin.x, layout.control.bottom - origin.y};
    }
    return layout;
}

// Class and title must both match. Null means no such window is up, which Run takes as "not
// started yet" and the Ctrl+Q test as "gone".
HWND FindProgramWindow() { return FindWindowW(u"QUILTPAGE", u"Quiltpage"); }

class ProgramMainTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { device::Options().dpi = GetParam(); }
    // The panel, the DPI, the window class and CurrentWindow outlast a test, so each is put back
    // here. program still exists at this point and lends its instance to the call.
    void TearDown() override {
        device::ResetInputPanel();
        device::Options().dpi = 96;
        UnregisterClassW(u"QUILTPAGE", program.instance);
        CurrentWindow = nullptr;
    }

    // Runs the program; `whileRunning` is called once, from the first idle moment with its window up.
    int Run(std::function<void(HWND)> whileRunning) {
        // Shared, because the hook holds a copy of the pointer and may be called again later.
        auto done = std::make_shared<bool>(false);
        device::AddIdleHook([done, whileRunning] {
            HWND main = FindProgramWindow();
            // The flag goes up before the callback starts, so an idle moment during the callback,
            // which may itself run ProgramMain, does not enter it a second time.
            if (*done || !main) return;
            *done = true;
            whileRunning(main);
            // Posted, not sent, so the hook returns first and the program's loop then handles the
            // command.
            PostMessageW(main, WM_COMMAND, MAKEWPARAM(QuitCommand, 0), 0);
        });
        WCHAR commandLine[] = u"";
        return ProgramMain(program.instance, nullptr, commandLine, SW_SHOW);
    }

    test::ScratchHome home;
    test::ProgramDevice program;
};

TEST_P(ProgramMainTest, TheWindowFitsBetweenTheBarsAndFollowsTheInputPanel) {
    const int bar = device::ScaleForDpi(MENUBAR_HEIGHT_AT_96DPI);
    Layout down, up, downAgain;
    std::vector<device::MenuBarButtonInfo> buttons;
    const int code = Run([&](HWND main) {
        down = LayoutOf(main);
        buttons = device::MenuBarButtons();
        // The layout is read straight after the call, with no turn of the message loop between, so
        // the window must have its new size by the time SipShowIM returns.
        SipShowIM(SIPF_ON);
        up = LayoutOf(main);
        SipShowIM(0);
        downAgain = LayoutOf(main);
    });
    EXPECT_EQ(code, 0);
    for (const Layout* layout : {&down, &downAgain}) {
        EXPECT_EQ(layout->window.left, layout->desktop.left);
        EXPECT_EQ(layout->window.top, layout->desktop.top);
        EXPECT_EQ(layout->window.right, layout->desktop.right);
        EXPECT_EQ(layout->window.bottom, layout->desktop.bottom - bar) << "just above the menu bar";
    }
    EXPECT_EQ(up.window.bottom, up.desktop.bottom) << "down to the top of the panel";
    // The visible desktop itself has to shrink, or reaching its bottom would say nothing about the
    // panel.
    EXPECT_LT(up.desktop.bottom, down.desktop.bottom);
    for (const Layout* layout : {&down, &up, &downAgain}) {
        ASSERT_TRUE(layout->hasControl);
        EXPECT_EQ(layout->control.left, layout->client.left);
        EXPECT_EQ(layout->control.top, layout->client.top);
        EXPECT_EQ(layout->control.right, layout->client.right);
        EXPECT_EQ(layout->control.bottom, layout->client.bottom);
    }
    // Four drop-down buttons without tooltips, and the picture button with its own.
    ASSERT_EQ(buttons.size(), 5u);
    const UINT commands[] = {ID_MENU_INSERT, ID_MENU_FORMAT, ID_MENU_DOC, ID_MENU_TOOLS, ID_PREVIEW};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i].command, commands[i]);
        EXPECT_EQ(buttons[i].dropDown, i < 4);
        EXPECT_EQ(buttons[i].toolTip, i < 4 ? u"" : u"Browser Preview");
    }
}

TEST_P(ProgramMainTest, CtrlQEndsWithCodeZeroAndStoresTheFont) {
    EXPECT_EQ(Run([](HWND) {}), 0);
    EXPECT_TRUE(program.boxes.empty());
    EXPECT_EQ(FindProgramWindow(), nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quiltpage", 0, 0, &key), ERROR_SUCCESS);
    LOGFONTW stored{};
    // size goes in as the room available and comes back as the stored length, so the check below
    // proves a whole record.
    DWORD type = 0, size = sizeof(stored);
    EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, sizeof(LOGFONTW));
    // The height grows with the DPI: 12 * 192 / 96 = 24. It is negative because it counts
    // character height, not cell height.
    EXPECT_EQ(stored.lfHeight, GetParam() == 96 ? -12 : -24);
    EXPECT_EQ(stored.lfWeight, 400);
    EXPECT_EQ(stored.lfPitchAndFamily, 49);
    EXPECT_FALSE(std::filesystem::exists(home.Documents() / "Default1.html")) << "an empty document is not saved";
}

TEST_P(ProgramMainTest, ASecondStartHandsOverAndEnds) {
    // Starts at a value other than 0, so the check for 0 proves that the inner ProgramMain
    // returned it.
    int second = -1;
    int windows = 0;
    std::u16string textAfter;
    EXPECT_EQ(Run([&](HWND main) {
                  SetDlgItemTextW(main, TextControlId, u"kept");
                  // Setting the text leaves the control unmodified, and the file expected at the
                  // end depends on this flag.
                  SendDlgItemMessageW(main, TextControlId, EM_SETMODIFY, TRUE, 0);  // as if typed
                  AppWindow* before = CurrentWindow;
                  WCHAR commandLine[] = u"page.html";
                  second = ProgramMain(program.instance, nullptr, commandLine, SW_SHOW);
                  EXPECT_EQ(before, CurrentWindow) << "the second start makes no window object current";
                  // The callback is a plain function pointer, so the lambda captures nothing and
                  // reaches the counter through the LPARAM.
                  EnumWindows(
                      [](HWND window, LPARAM count) -> BOOL {
                          WCHAR name[32] = {};
                          GetClassNameW(window, name, 32);
                          if (std::u16string(name) == u"QUILTPAGE") ++*reinterpret_cast<int*>(count);
                          return TRUE;
                      },
                      reinterpret_cast<LPARAM>(&windows));
                  EXPECT_TRUE(IsWindow(main));
                  textAfter = test::TextOf(GetDlgItem(main, TextControlId));
              }),
              0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(textAfter, u"kept") << "the forwarded command line changes nothing";
    EXPECT_TRUE(program.boxes.empty());
    // Ctrl+Q saved the document under its default name.
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "Default1.html"), "kept\r\n");
}

INSTANTIATE_TEST_SUITE_P(Dpi, ProgramMainTest, ::testing::Values(96, 192),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
