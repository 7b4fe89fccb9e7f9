// The window procedure turns messages into hooks; the base quit command runs the fixed shut-down order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "res/resource.h"
#include "support/ProgramDevice.h"

namespace {

// String resource ids, not texts: the class and the title are looked up in the program's
// resources, which is why the fixture builds the program device before it registers or creates
// anything.
constexpr UINT ClassNameString = IDS_APP_CLASS;
constexpr UINT TitleString = IDS_APP_TITLE;
// Differs from 0, which the other rows of the dispatch table expect, so a 42 coming back from
// SendMessageW shows that the hook's own result is passed on.
constexpr LRESULT NotifyResult = 42;

// Logs each hook as a line of text, so one vector comparison checks which hooks ran, in what order
// and with what arguments. Most overrides replace the base behaviour; OnMessage and the quit
// command still go on to AppWindow.
class SpyWindow : public AppWindow {
public:
    using AppWindow::AppWindow;
    std::vector<std::string> calls;
    // Returned for every command but quit. Nonzero means handled; zero sends the command on to the
    // default procedure.
    int commandResult = 0;
    // While this is false, OnMessage logs only WM_USER + 7, so other messages that pass through it
    // do not upset the expected lists.
    bool recordEveryMessage = false;

    void OnActivate(int state) override { calls.push_back("OnActivate " + std::to_string(state)); }
    void OnDestroy() override {
        // Asked inside the hook, so the log shows whether the handle is still valid at that moment
        // and not just after the shut-down.
        calls.push_back(std::string("OnDestroy") + (IsWindow(window) ? " window alive" : ""));
    }
    void OnInitMenuPopup(HMENU) override { calls.push_back("OnInitMenuPopup"); }
    void UpdateLayout() override { calls.push_back("UpdateLayout"); }
    int OnMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 7 || recordEveryMessage) calls.push_back("OnMessage " + std::to_string(message));
        return AppWindow::OnMessage(w, message, wParam, lParam);
    }
    void OnMenuBarCreated() override { calls.push_back(std::string("OnMenuBarCreated") + (menuBar ? " bar" : "")); }
    void OnLowMemory() override { calls.push_back("OnLowMemory"); }
    LRESULT OnCreate(LPARAM record) override {
        // Both marks are judged during the create message: CurrentWindow must be set before
        // CreateMainWindow returns, and the creation record must carry the object itself.
        calls.push_back(std::string("OnCreate") + (CurrentWindow == this ? " current" : "") +
                        (reinterpret_cast<CREATESTRUCTW*>(record)->lpCreateParams == this ? " param" : ""));
        return 0;
    }
    LRESULT OnNotify(HWND, WPARAM, LPARAM) override {
        calls.push_back("OnNotify");
        return NotifyResult;
    }
    int OnCommand(HWND w, int id, HWND control, int code) override {
        calls.push_back("OnCommand " + std::to_string(id) + " " + std::to_string(code));
        return id == QuitCommandId ? AppWindow::OnCommand(w, id, control, code) : commandResult;
    }
    static constexpr int QuitCommandId = ID_QUIT;
};

class AppWindowDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CurrentWindow outlives a single test. Cleared here, it can only equal the spy in
        // OnCreate if this creation set it.
        CurrentWindow = nullptr;
        ASSERT_NE(LOWORD(spy.RegisterWindowClass(ClassNameString, 1)), 0);
        ASSERT_TRUE(spy.CreateMainWindow(ClassNameString, TitleString));
    }
    void TearDown() override {
        // The order matters: UnregisterClassW fails while a window of the class exists, and
        // draining the queue keeps a left-over message, WM_QUIT among them, from reaching a later
        // loop.
        if (IsWindow(spy.Window())) DestroyWindow(spy.Window());
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassW(u"QUILTPAGE", device.instance);
        CurrentWindow = nullptr;
    }

    // Must stay declared before the spy, whose initializer reads device.instance; members are
    // built in declaration order and destroyed in reverse.
    test::ProgramDevice device;
    SpyWindow spy{device.instance, u""};
};

TEST_F(AppWindowDispatchTest, CreationSetsTheCurrentWindowInsideTheCall) {
    ASSERT_FALSE(spy.calls.empty());
    EXPECT_EQ(spy.calls.front(), "OnCreate current param");
    EXPECT_EQ(CurrentWindow, &spy);
    WCHAR title[32] = {};
    GetWindowTextW(spy.Window(), title, 32);
    EXPECT_EQ(std::u16string(title), u"Quiltpage");
}

TEST_F(AppWindowDispatchTest, EachMessageReachesItsHook) {
    struct Case {
        UINT message;
        WPARAM wParam;
        std::vector<std::string> calls;
        LRESULT result;
    };
    // WM_ACTIVATE shows an order: the layout is updated before OnActivate, and WA_ACTIVE arrives
    // as state 1. The command packs its id in the low word and its code in the high word, giving
    // 40012 and 3. WM_USER is 1024, so WM_USER + 7 is logged as 1031.
    const Case cases[] = {
        {WM_NOTIFY, 0, {"OnNotify"}, NotifyResult},
        {WM_INITMENUPOPUP, 0, {"OnInitMenuPopup"}, 0},
        {WM_LOWMEMORY, 0, {"OnLowMemory"}, 0},
        {WM_ACTIVATE, WA_ACTIVE, {"UpdateLayout", "OnActivate 1"}, 0},
        {WM_SETTINGCHANGE, 0, {"UpdateLayout"}, 0},
        {WM_COMMAND, MAKEWPARAM(40012, 3), {"OnCommand 40012 3"}, 0},
        {WM_USER + 7, 0, {"OnMessage 1031"}, 0},
    };
    for (const Case& c : cases) {
        spy.calls.clear();
        spy.commandResult = 1;
        EXPECT_EQ(SendMessageW(spy.Window(), c.message, c.wParam, 0), c.result) << c.message;
        EXPECT_EQ(spy.calls, c.calls) << c.message;
    }
}

TEST_F(AppWindowDispatchTest, StartUpRunsTheHooksInItsOrder) {
    // The fixture's window goes first and CurrentWindow is cleared, so the new window starts from
    // the same state. Its class is still registered and can be used again.
    DestroyWindow(spy.Window());
    CurrentWindow = nullptr;
    SpyWindow fresh{device.instance, u""};
    // With everything logged, a message that reached OnMessage ahead of creation would stand first
    // in the list and fail the check on front().
    fresh.recordEveryMessage = true;
    ASSERT_TRUE(fresh.CreateMainWindow(ClassNameString, TitleString));
    // Messages before the create message (the non-client creation among them) reach no hook.
    ASSERT_FALSE(fresh.calls.empty());
    EXPECT_EQ(fresh.calls.front(), "OnCreate current param");
    fresh.calls.clear();
    fresh.recordEveryMessage = false;
    RECT before{};
    GetWindowRect(fresh.Window(), &before);
    ASSERT_TRUE(fresh.AttachMenuBar(IDR_MENU_BAR, IDB_PREVIEW_BUTTON, 1));
    EXPECT_EQ(fresh.calls, (std::vector<std::string>{"OnMenuBarCreated bar"}));
    RECT after{};
    GetWindowRect(fresh.Window(), &after);
    // The height comes off the bottom edge alone, so the top edge must not move.
    EXPECT_EQ(after.bottom, before.bottom - MENUBAR_HEIGHT_AT_96DPI) << "the window gives the bar its height";
    EXPECT_EQ(after.top, before.top);
    // Kept before the window is destroyed, so that the handle can still be tested afterwards.
    const HWND bar = fresh.MenuBar();
    DestroyWindow(fresh.Window());
    EXPECT_FALSE(IsWindow(bar)) << "the menu bar goes with the window";
    CurrentWindow = nullptr;
}

TEST_F(AppWindowDispatchTest, AnUnhandledCommandGoesToTheDefaultProcedure) {
    // Zero reports the command as not handled. The hook must still be called exactly once, and the
    // default procedure must leave the window standing.
    spy.commandResult = 0;
    spy.calls.clear();
    EXPECT_EQ(SendMessageW(spy.Window(), WM_COMMAND, MAKEWPARAM(40999, 0), 0), 0)
        << "the default procedure gives a command no result";
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"OnCommand 40999 0"}));
    EXPECT_TRUE(IsWindow(spy.Window()));
}

TEST_F(AppWindowDispatchTest, QuitDeactivatesClosesDestroysAndPostsQuitZero) {
    spy.calls.clear();
    // SendMessageW returns only when the whole shut-down has run, so the log is complete on the
    // next line. The deactivation shows up as a layout update followed by state 0.
    EXPECT_EQ(SendMessageW(spy.Window(), WM_COMMAND, MAKEWPARAM(SpyWindow::QuitCommandId, 0), 0), 0);
    const std::vector<std::string> expected = {"OnCommand 1001 0", "UpdateLayout", "OnActivate 0",
                                               "OnDestroy window alive"};
    EXPECT_EQ(spy.calls, expected);
    EXPECT_FALSE(IsWindow(spy.Window()));
    MSG message{};
    // Needed besides the wParam check, which would never run, and so never fail, if no WM_QUIT
    // were queued.
    bool sawQuit = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            sawQuit = true;
            EXPECT_EQ(message.wParam, 0u);
        }
    }
    EXPECT_TRUE(sawQuit);
}

TEST_F(AppWindowDispatchTest, TheLoopReturnsTheQuitCode) {
    // Posted before the loop starts, so RunMessageLoop finds WM_QUIT waiting and hands back its
    // wParam, 7, without blocking.
    PostQuitMessage(7);
    EXPECT_EQ(spy.RunMessageLoop(), 7);
}

TEST_F(AppWindowDispatchTest, ErrorBoxesCarryTheTitleAndTheString) {
    spy.ShowErrorBox(spy.Window(), IDS_LOAD_FAILED);
    ASSERT_EQ(device.boxes.size(), 1u);
    EXPECT_EQ(device.boxes[0].caption, u"Debug");
    EXPECT_TRUE(device.boxes[0].Shows(u"Unable to load the file."));
}

}  // namespace
