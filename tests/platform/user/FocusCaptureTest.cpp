// The keyboard focus, and where keys and the stylus go: the focus window, the window under the
// stylus, the capture.
#include <algorithm>

#include "WindowTestSupport.h"

#include "platform/user/InputRouting.h"

namespace test {
namespace {

using device::RawEventKind;

// Both children fill the top half of "main": "left" takes x from 0 to 99 and "right" from 100 to
// 199, with y from 0 to 99. Below y = 100 only "main" is left. Client coordinates of "right" are
// therefore 100 less in x than those of "main".
class FocusCaptureTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        main = Top("main", {0, 0, 200, 200});
        left = Child("left", main, 1, {0, 0, 100, 100});
        right = Child("right", main, 2, {100, 0, 200, 100});
        // Showing "main" has already made it active and given it the focus. The tests start from
        // that state, but with an empty record.
        spy.record.clear();
    }
    // All events are delivered before the first message is pumped, so a handler that changes the
    // focus can affect where input that is already waiting will go.
    void Deliver(std::initializer_list<device::RawEvent> events) {
        for (const auto& e : events) device::DeliverRawEvent(e);
        Pump();
    }
    // The stylus messages in the record, as {window, message, x, y}.
    struct Touch {
        std::string window;
        UINT message;
        int x;
        int y;
        bool operator==(const Touch&) const = default;
    };
    std::vector<Touch> Touches() const {
        std::vector<Touch> out;
        for (const auto& r : spy.record) {
            // The range works because WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP have
            // consecutive values. The coordinate macros read signed 16-bit halves, so a position
            // left of or above the window comes out negative.
            if (r.message >= WM_MOUSEMOVE && r.message <= WM_LBUTTONUP) {
                out.push_back({r.window, r.message, GET_X_LPARAM(r.lParam), GET_Y_LPARAM(r.lParam)});
            }
        }
        return out;
    }

    HWND main = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
};

// A held key comes as key-downs again (the desktop's repeats, or the script's hold): each one after
// the first has the previous-state bit, a repeat count of one, and types its character again.
TEST_F(FocusCaptureTest, AHeldKeyRepeatsWithThePreviousStateBitAndACharacterEachTime) {
    HWND w = Top("w");
    SetFocus(w);
    Pump();
    spy.record.clear();
    for (int i = 0; i < 3; ++i) device::DeliverRawEvent(Key(RawEventKind::KeyDown, 'A', u'a'));
    device::DeliverRawEvent(Key(RawEventKind::KeyUp, 'A'));
    Pump();
    const LPARAM first = 1;
    // The low word of lParam is the repeat count, bit 30 says the key was already down, and bit
    // 31, set only in the key-up, says it is being released. A key-down also carries its typed
    // character from bit 32 up, which needs an LPARAM wider than 32 bits; the WM_CHAR made from it
    // does not carry those bits.
    const LPARAM repeat = 1 | (LPARAM{1} << 30);
    const LPARAM typed = static_cast<LPARAM>(u'a') << 32;
    const std::vector<Expected> expected = {
        {"w", WM_KEYDOWN, 'A', first | typed},  {"w", WM_CHAR, u'a', first},
        {"w", WM_KEYDOWN, 'A', repeat | typed}, {"w", WM_CHAR, u'a', repeat},
        {"w", WM_KEYDOWN, 'A', repeat | typed}, {"w", WM_CHAR, u'a', repeat},
        {"w", WM_KEYUP, 'A', repeat | (LPARAM{1} << 31)},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
}

TEST_F(FocusCaptureTest, SetFocusTellsBothWindowsAndReturnsThePrevious) {
    // "main" holds the focus from its creation, so it is the first previous window returned.
    EXPECT_EQ(SetFocus(left), main);
    EXPECT_EQ(SetFocus(right), left);
    EXPECT_EQ(GetFocus(), right);
    // The window losing the focus is told before the one gaining it, and each message names the
    // other window in wParam.
    const std::vector<Expected> expected = {
        {"main", WM_KILLFOCUS, 0, 0, WParamIsWindow, "left"},
        {"left", WM_SETFOCUS, 0, 0, WParamIsWindow, "main"},
        {"left", WM_KILLFOCUS, 0, 0, WParamIsWindow, "right"},
        {"right", WM_SETFOCUS, 0, 0, WParamIsWindow, "left"},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
    spy.record.clear();
    EXPECT_EQ(SetFocus(right), right);  // no change, no messages
    EXPECT_TRUE(spy.record.empty());
}

TEST_F(FocusCaptureTest, FocusNeedsAnEnabledWindowAndLeavesOneThatIsDisabledOrDestroyed) {
    SetFocus(left);
    EnableWindow(right, FALSE);
    // Null here means refusal, not that there was no previous focus window: "left" keeps the
    // focus, as the next check shows.
    EXPECT_EQ(SetFocus(right), nullptr);
    EXPECT_EQ(GetFocus(), left);
    // The return value is whether the window was disabled before the call, so it is FALSE here and
    // TRUE when "left" is enabled again. Disabling the focus window leaves no focus at all, unlike
    // destroying or hiding it, where the focus passes to the parent.
    EXPECT_FALSE(EnableWindow(left, FALSE));  // it was enabled
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(left, TRUE));
    SetFocus(left);
    DestroyWindow(left);
    EXPECT_EQ(GetFocus(), main);  // the parent takes it over
    HWND inner = Child("inner", right, 3);
    // The parent has to be enabled again before its child is given the focus. The call then
    // returns "main", the previous focus window, so a non-null result shows that it worked.
    EnableWindow(right, TRUE);
    EXPECT_NE(SetFocus(inner), nullptr);
    // Hiding "right" hides "inner" with it, so the focus leaves the hidden branch and goes to
    // "main", the nearest window still visible.
    ShowWindow(right, SW_HIDE);
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(FocusCaptureTest, FocusingAWindowOfAnInactiveTopLevelWindowActivatesIt) {
    HWND other = Top("other", {0, 0, 50, 50});
    EXPECT_EQ(GetActiveWindow(), other);
    spy.record.clear();
    SetFocus(right);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), right);
    // Activation is settled before the focus moves, and the focus goes straight from "other" to
    // "right" without stopping at "main", although "main" is the window being activated.
    const std::vector<Expected> expected = {
        {"other", WM_ACTIVATE, WA_INACTIVE, 0, LParamIsWindow, "main"},
        {"main", WM_ACTIVATE, WA_ACTIVE, 0, LParamIsWindow, "other"},
        {"other", WM_KILLFOCUS, 0, 0, WParamIsWindow, "right"},
        {"right", WM_SETFOCUS, 0, 0, WParamIsWindow, "other"},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
}

TEST_F(FocusCaptureTest, KeysAndCharactersGoToTheFocusWindowAsItIsWhenTheyAreTaken) {
    SetFocus(left);
    spy.record.clear();
    // Returning false lets the message go on to its usual handling after the focus has moved. The
    // key-up and the separate character are already waiting by then, so they show whether the
    // target is chosen on delivery or when a message is taken.
    spy.handlers["left"] = [this](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_KEYDOWN) SetFocus(right);
        return false;
    };
    Deliver({Key(RawEventKind::KeyDown, 'X', u'x'), Key(RawEventKind::KeyUp, 'X'), Key(RawEventKind::Char, 0, u'y')});
    const std::vector<Expected> expected = {
        {"left", WM_KEYDOWN, 'X', 0, AnyLParam},
        {"left", WM_KILLFOCUS, 0, 0, AnyWParam},
        {"right", WM_SETFOCUS, 0, 0, AnyWParam},
        // The character the key typed was translated while the key-down was handled: it stays with
        // the left window; the input that came after goes to the new focus.
        {"left", WM_CHAR, u'x', 0, AnyLParam},
        {"right", WM_KEYUP, 'X', 0, AnyLParam},
        {"right", WM_CHAR, u'y', 0, AnyLParam},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
    SetFocus(nullptr);
    spy.record.clear();
    Deliver({Key(RawEventKind::KeyDown, 'Z', u'z')});
    EXPECT_EQ(spy.MessagesOf("main"), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));  // no focus: the active window
}

TEST_F(FocusCaptureTest, TheStylusGoesToTheWindowUnderItInClientCoordinates) {
    // "right" starts at x = 100, so the screen point (110, 20) becomes (10, 20) in its client
    // area. The point (30, 150) lies below both children and goes to "main" unchanged.
    Deliver({Stylus(RawEventKind::StylusDown, 110, 20), Stylus(RawEventKind::StylusUp, 111, 21),
             Stylus(RawEventKind::StylusMove, 30, 150)});
    const std::vector<Touch> expected = {
        {"right", WM_LBUTTONDOWN, 10, 20},
        {"right", WM_LBUTTONUP, 11, 21},
        {"main", WM_MOUSEMOVE, 30, 150},
    };
    EXPECT_EQ(Touches(), expected);
    EXPECT_EQ(WindowFromPoint(POINT{110, 20}), right);
    EXPECT_EQ(WindowFromPoint(POINT{5, 150}), main);
}

TEST_F(FocusCaptureTest, WhileTheStylusIsDownItStaysWithItsWindowOrTheCapture) {
    // The move to (150, 10) is over "right" and the release at (150, 150) over "main", yet both go
    // to "left", in its own coordinates, because the stylus went down there.
    Deliver({Stylus(RawEventKind::StylusDown, 10, 10), Stylus(RawEventKind::StylusMove, 150, 10),
             Stylus(RawEventKind::StylusUp, 150, 150)});
    const std::vector<Touch> held = {
        {"left", WM_LBUTTONDOWN, 10, 10},
        {"left", WM_MOUSEMOVE, 150, 10},
        {"left", WM_LBUTTONUP, 150, 150},
    };
    EXPECT_EQ(Touches(), held);

    spy.record.clear();
    EXPECT_EQ(SetCapture(right), nullptr);
    EXPECT_EQ(GetCapture(), right);
    // The capture wins even over the window where the stylus goes down: (10, 10) lies in "left"
    // but is sent to "right", and 10 - 100 gives x = -90.
    Deliver({Stylus(RawEventKind::StylusDown, 10, 10), Stylus(RawEventKind::StylusUp, 10, 10)});
    const std::vector<Touch> captured = {{"right", WM_LBUTTONDOWN, -90, 10}, {"right", WM_LBUTTONUP, -90, 10}};
    EXPECT_EQ(Touches(), captured);

    spy.record.clear();
    EXPECT_EQ(SetCapture(left), right);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // The message goes to the window that loses the capture, with the new holder in lParam. After
    // ReleaseCapture there is no new holder, so lParam is 0.
    const std::vector<Expected> changes = {
        {"right", WM_CAPTURECHANGED, 0, 0, LParamIsWindow, "left"},
        {"left", WM_CAPTURECHANGED, 0, 0},
    };
    EXPECT_EQ(spy.Mismatch(changes), "");
    SetCapture(left);
    DestroyWindow(left);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FocusCaptureTest, ATapActivatesAnInactiveWindowFirstAndADisabledOneGetsNothing) {
    // The new window becomes active but does not cover (10, 10), so the tap there lands on "left"
    // inside the inactive "main".
    HWND other = Top("other", {150, 150, 240, 240});
    ASSERT_EQ(GetActiveWindow(), other);
    spy.record.clear();
    Deliver({Stylus(RawEventKind::StylusDown, 10, 10), Stylus(RawEventKind::StylusUp, 10, 10)});
    EXPECT_EQ(GetActiveWindow(), main);
    // Activation and focus are finished before the button message arrives. The tap activates the
    // top-level window with WA_CLICKACTIVE and focuses "main", not the tapped child. wParam holds
    // the buttons still down, so it is MK_LBUTTON on the press and 0 on the release.
    const std::vector<Expected> expected = {
        {"other", WM_ACTIVATE, WA_INACTIVE, 0, LParamIsWindow, "main"},
        {"main", WM_ACTIVATE, WA_CLICKACTIVE, 0, LParamIsWindow, "other"},
        {"other", WM_KILLFOCUS, 0, 0, AnyWParam},
        {"main", WM_SETFOCUS, 0, 0, AnyWParam},
        {"left", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
        {"left", WM_LBUTTONUP, 0, MAKELPARAM(10, 10)},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
    EnableWindow(right, FALSE);
    spy.record.clear();
    Deliver({Stylus(RawEventKind::StylusDown, 110, 10), Stylus(RawEventKind::StylusUp, 110, 10)});
    // A disabled child swallows the tap: it is not passed on to its parent either.
    EXPECT_TRUE(Touches().empty());
}

TEST_F(FocusCaptureTest, RawEventsThatAreNotInputForAWindowGoWhereTheyBelong) {
    int toggles = 0;
    device::SetRawEventHandler(RawEventKind::InputPanelToggle, [&](const device::RawEvent&) { ++toggles; });
    host->batches.push_back({Raw(RawEventKind::InputPanelToggle), Raw(RawEventKind::Quit)});
    EXPECT_EQ(RunLoop(), 0);  // the host going away ends the loop with 0
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(IsWindow(main));  // nothing was closed
    // The handler refers to a local variable and is registered outside the fixture, so it has to
    // be removed before the test returns.
    device::SetRawEventHandler(RawEventKind::InputPanelToggle, nullptr);
}

TEST_F(FocusCaptureTest, TheSidewaysWheelScrollsTheFocusWindowThreeColumnsANotch) {
    SetFocus(left);
    spy.record.clear();
    device::RawEvent wheel = Raw(RawEventKind::HorizontalWheel);
    // A delta of 120 is one notch and gives three line-down codes. The -240 below is two notches
    // the other way and gives six line-up codes, 2 * 3, each sent as a message of its own.
    wheel.wheelDelta = 120;
    device::RawEvent back = wheel;
    back.wheelDelta = -240;
    Deliver({wheel, back});
    std::vector<WPARAM> codes;
    for (const auto& r : spy.record) {
        if (r.message == WM_HSCROLL) {
            EXPECT_EQ(r.window, "left");
            codes.push_back(r.wParam);
        }
    }
    const std::vector<WPARAM> expected{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_LINEUP,
                                       SB_LINEUP,   SB_LINEUP,   SB_LINEUP,   SB_LINEUP};
    EXPECT_EQ(codes, expected);
}

TEST_F(FocusCaptureTest, LosingTheDesktopFocusLetsHeldKeysGoAndCancelsModes) {
    SetFocus(left);
    Deliver({Key(RawEventKind::KeyDown, VK_MENU), Key(RawEventKind::KeyDown, VK_SHIFT)});
    // The lowest bit of a key state is its toggle state, which has to outlast the release; the
    // sign bit says whether the key is down, so a value of 0 or more means it is up.
    const SHORT capsBefore = GetKeyState(VK_SHIFT) & 1;
    spy.record.clear();
    Deliver({Raw(RawEventKind::FocusLost)});
    EXPECT_GE(GetKeyState(VK_MENU), 0) << "Alt of Alt+Tab must not stay down";
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, capsBefore) << "the toggle state stays";
    // The exact list also shows that the held keys are released without key-up messages: their
    // state changes, but the window is sent only the cancel.
    EXPECT_EQ(spy.MessagesOf("left"), std::vector<UINT>{WM_CANCELMODE});
    EXPECT_EQ(spy.MessagesOf("main"), std::vector<UINT>{WM_CANCELMODE}) << "the focus window's parent too";
    EXPECT_TRUE(spy.MessagesOf("right").empty());
    // The next key is an ordinary key again, not a system key.
    spy.record.clear();
    Deliver({Key(RawEventKind::KeyDown, 'F')});
    EXPECT_EQ(spy.MessagesOf("left"), std::vector<UINT>{WM_KEYDOWN});
}

TEST_F(FocusCaptureTest, ACloseRequestWithNoActiveWindowWaitsForTheNextOneActivated) {
    HWND other = Top("other", {0, 0, 100, 100});
    // "other" became active when it was created, so the active window has to be cleared for the
    // close request to find none.
    SetActiveWindow(nullptr);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    spy.record.clear();
    Deliver({Raw(RawEventKind::CloseRequest)});
    for (const auto& r : spy.record) EXPECT_NE(r.message, WM_CLOSE) << r.window << " closed with nothing active";
    SetActiveWindow(other);
    Pump();
    const auto messages = spy.MessagesOf("other");
    // The close is counted instead of comparing the whole sequence, because activation and
    // destruction add messages of their own around it.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_CLOSE), 1);
    // Delivered once: activating again brings no second close.
    SetActiveWindow(main);
    Pump();
    const auto later = spy.MessagesOf("main");
    EXPECT_EQ(std::count(later.begin(), later.end(), WM_CLOSE), 0);
}

}  // namespace
}  // namespace test
