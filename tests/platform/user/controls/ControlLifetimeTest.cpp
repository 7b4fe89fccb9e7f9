// Every control survives its parent destroying it from inside a notification it sends: the parent
// below destroys the control the moment the chosen notification arrives, and the control's handler
// must carry on without touching freed state (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ComboBoxTestSupport.h"

namespace {

// Destroys a control from inside its own notification, for a table of control classes and
// notifications. The test copies a case's Trigger into shared static state, creates the control
// and runs the case's action. That action makes the control notify its parent, whose replaced
// window procedure compares the message with the trigger and destroys the sender once. Control
// then returns into the handler of a window that no longer exists. Afterwards the test checks that
// the trigger fired, that the control is gone and that the parent still takes input.
constexpr int ControlId = 77;

// The notification that destroys its sender: WM_COMMAND with a code, WM_NOTIFY with a code, or WM_VSCROLL.
struct Trigger {
    UINT message = 0;
    UINT code = 0;
    bool fired = false;
};

// A window procedure has no parameter for test data, so the trigger is shared through this static.
Trigger& CurrentTrigger() {
    static Trigger trigger;
    return trigger;
}

// Finds the sender according to the message kind, since WM_COMMAND and WM_VSCROLL carry its handle
// in lParam while WM_NOTIFY carries it in the NMHDR. Whatever does not match the trigger goes to
// DefWindowProcW, so earlier notifications of the same action leave the control alive.
LRESULT DestroyingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Trigger& trigger = CurrentTrigger();
    HWND sender = nullptr;
    if (message == WM_COMMAND && lParam != 0 && LOWORD(wParam) == ControlId && HIWORD(wParam) == trigger.code) {
        sender = reinterpret_cast<HWND>(lParam);
    } else if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == trigger.code) {
        sender = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    } else if (message == WM_VSCROLL && lParam != 0) {
        // The code is not compared for WM_VSCROLL; the first such message from a control is
        // enough.
        sender = reinterpret_cast<HWND>(lParam);
    }
    if (sender && message == trigger.message && !trigger.fired) {
        // Set before the window is destroyed, because destruction can send further notifications,
        // such as the loss of focus, and these re-enter this procedure. With the flag already set
        // they cannot destroy the same window twice.
        trigger.fired = true;
        DestroyWindow(sender);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ControlLifetimeTest : public test::ControlTest {
protected:
    void SetUp() override {
        test::ControlTest::SetUp();
        // The up-down class belongs to the common controls and has to be registered before Create
        // can use it.
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        // Replaces the spy procedure once the parent exists. From here on notifications are no
        // longer recorded in Notifications().
        SetWindowLongPtrW(parent, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DestroyingParentProc));
    }

    // Taps the control at a fraction of its width and height.
    static void TapAt(HWND control, double across, double down) {
        RECT rect;
        GetWindowRect(control, &rect);
        Tap({rect.left + static_cast<LONG>((rect.right - rect.left) * across),
             rect.top + static_cast<LONG>((rect.bottom - rect.top) * down)});
    }
};

// One row of the table. The trigger's fired flag is left at its default of false, so copying the
// trigger also rearms it.
struct Case {
    const char* what;
    LPCWSTR className;
    DWORD style;
    Trigger trigger;
    std::function<void(HWND control)> act;
};

void Fill(HWND control, UINT addMessage) {
    for (auto text : {u"alpha", u"beta", u"gamma"}) test::AddItem(control, addMessage, text);
}

TEST_F(ControlLifetimeTest, AControlDestroyedInsideItsOwnNotificationCarriesOnSafely) {
    const auto focus = [](HWND control) { SetFocus(control); };
    const auto type = [](HWND control) {
        SetFocus(control);
        TypeText(u"ab");
    };
    const auto tap = [](HWND control) { TapAt(control, 0.5, 0.5); };
    // The rows are added before the focus is set, so that the keys which follow have something to
    // move through.
    const auto list = [](HWND control) {
        Fill(control, LB_ADDSTRING);
        SetFocus(control);
    };
    const auto combo = [](HWND control) {
        Fill(control, CB_ADDSTRING);
        SetFocus(control);
    };
    // Some actions capture the lambdas above by reference, so the table must not outlive this test
    // body.
    const Case cases[] = {
        {"edit focus", u"EDIT", ES_AUTOHSCROLL, {WM_COMMAND, EN_SETFOCUS}, focus},
        {"edit update", u"EDIT", ES_AUTOHSCROLL, {WM_COMMAND, EN_UPDATE}, type},
        {"edit change", u"EDIT", ES_AUTOHSCROLL, {WM_COMMAND, EN_CHANGE}, type},
        {"edit focus lost", u"EDIT", ES_AUTOHSCROLL, {WM_COMMAND, EN_KILLFOCUS},
         [](HWND control) {
             SetFocus(control);
             // The control must hold the focus first, since moving it to the parent is what brings
             // EN_KILLFOCUS.
             SetFocus(GetParent(control));
         }},
        {"edit tapped", u"EDIT", ES_AUTOHSCROLL, {WM_COMMAND, EN_SETFOCUS}, tap},
        {"static tapped", u"STATIC", SS_NOTIFY, {WM_COMMAND, 0}, tap},
        {"button tapped", u"BUTTON", BS_PUSHBUTTON, {WM_COMMAND, BN_CLICKED}, tap},
        {"check box by space", u"BUTTON", BS_AUTOCHECKBOX, {WM_COMMAND, BN_CLICKED},
         [](HWND control) {
             SetFocus(control);
             Key(VK_SPACE);
         }},
        {"button clicked by message", u"BUTTON", BS_AUTORADIOBUTTON, {WM_COMMAND, BN_CLICKED},
         [](HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }},
        {"list item tapped", u"LISTBOX", LBS_NOTIFY, {WM_COMMAND, LBN_SELCHANGE},
         [&](HWND control) {
             list(control);
             RECT item;
             // The rectangle comes back in client coordinates, while Tap wants screen coordinates,
             // hence the conversion below. Row 1 is \"beta\".
             SendMessageW(control, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
             POINT point{item.left + 4, (item.top + item.bottom) / 2};
             ClientToScreen(control, &point);
             Tap(point);
         }},
        {"list key", u"LISTBOX", LBS_NOTIFY, {WM_COMMAND, LBN_SELCHANGE},
         [&](HWND control) {
             list(control);
             Key(VK_DOWN);
         }},
        {"list double tap", u"LISTBOX", LBS_NOTIFY, {WM_COMMAND, LBN_DBLCLK},
         [&](HWND control) {
             list(control);
             // Makes a row current. The LBN_SELCHANGE this sends has another code than the
             // trigger, so the list survives until Return, which it reports as LBN_DBLCLK.
             Key(VK_DOWN);
             Key(VK_RETURN);
         }},
        {"combo drops", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_DROPDOWN}, [&](HWND control) {
             combo(control);
             TapAt(control, 0.5, 0.5);
         }},
        {"combo key", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_SELCHANGE}, [&](HWND control) {
             combo(control);
             Key(VK_DOWN);
         }},
        {"combo focus", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_SETFOCUS}, combo},
        {"combo focus lost", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_KILLFOCUS},
         [&](HWND control) {
             combo(control);
             SetFocus(GetParent(control));
         }},
        // From inside the dropped list's own handler, through the combo box, to the parent.
        {"dropped list chosen", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_SELCHANGE}, [&](HWND control) {
             combo(control);
             // Dropped by message, so that the keys below go to the open list instead of the
             // closed combo box.
             SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
             Key(VK_DOWN);
             // If Down has already brought the notification, this key arrives when the combo box
             // is gone, and must do no harm.
             Key(VK_RETURN);
         }},
        {"dropped list ok", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_SELENDOK}, [&](HWND control) {
             combo(control);
             SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
             Key(VK_DOWN);
             Key(VK_RETURN);
         }},
        {"dropped list closes", u"COMBOBOX", CBS_DROPDOWNLIST, {WM_COMMAND, CBN_CLOSEUP}, [&](HWND control) {
             combo(control);
             SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
             // Closes the list without choosing a row, which still has to report CBN_CLOSEUP.
             Key(VK_ESCAPE);
         }},
        {"combo typed", u"COMBOBOX", CBS_DROPDOWN, {WM_COMMAND, CBN_EDITUPDATE}, [&](HWND control) {
             combo(control);
             // CBS_DROPDOWN has an edit field to type into; the CBS_DROPDOWNLIST cases above have
             // none.
             TypeText(u"b");
         }},
        {"combo typed change", u"COMBOBOX", CBS_DROPDOWN, {WM_COMMAND, CBN_EDITCHANGE}, [&](HWND control) {
             combo(control);
             TypeText(u"b");
         }},
        {"up-down asks", UPDOWN_CLASSW, UDS_ARROWKEYS, {WM_NOTIFY, static_cast<UINT>(UDN_DELTAPOS)},
         [](HWND control) { TapAt(control, 0.5, 0.25); }},
        {"up-down moved", UPDOWN_CLASSW, UDS_ARROWKEYS, {WM_VSCROLL, 0},
         [](HWND control) {
             SetFocus(control);
             // With UDS_ARROWKEYS the up-down takes the arrow keys itself. Its parent hears of the
             // move as WM_VSCROLL.
             Key(VK_UP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before Create and the action, or a notification would be compared with the
        // previous case's trigger, which has already fired.
        CurrentTrigger() = c.trigger;
        HWND control = Create(c.className, c.style | WS_TABSTOP, ControlId, 10, 10, 120, 80);
        ASSERT_NE(control, nullptr);
        c.act(control);
        // Handles whatever the action left queued, including messages meant for the window just
        // destroyed.
        Pump();
        // Without this check a case whose notification never arrived would prove nothing about
        // destruction. It does not stop the loop, so the remaining cases still run.
        EXPECT_TRUE(CurrentTrigger().fired) << "the notification never came";
        EXPECT_FALSE(IsWindow(control));
        // The parent and the rest of the device go on as before.
        TapAt(parent, 0.5, 0.9);
        Key(VK_DOWN);
        EXPECT_TRUE(IsWindow(parent));
        // Reached when the trigger did not fire. Removing the control keeps it from covering the
        // next one, which takes the same place and id.
        if (IsWindow(control)) DestroyWindow(control);
    }
}

}  // namespace
