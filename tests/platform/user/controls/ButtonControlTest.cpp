// Buttons: check states per kind, clicks by stylus, keyboard and message, and their notifications.
#include "platform/user/HostInput.h"
#include "platform/user/controls/ButtonControl.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"
#include "support/RawInput.h"

namespace {

using test::Child;

// Drives BUTTON controls with messages and raw input, then compares their check state, pushed
// state, dialog code, drawn mark and the WM_COMMAND notifications they send. The parent window's
// procedure appends what it receives to one static list, which the tests read back. Sent messages
// act at once, but raw stylus and key events take effect when Run pumps the queue, so a test calls
// Run before it looks at the result. Tests that count notifications rely on the list having been
// cleared first.
class ButtonControlTest : public test::DialogTest {
protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ParentProc;
        windowClass.lpszClassName = u"ButtonTestParent";
        RegisterClassW(&windowClass);
        parent = CreateWindowExW(0, u"ButtonTestParent", u"", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr, nullptr,
                                 nullptr);
        // The list is static and outlives a test, so entries from an earlier test, or from
        // creating the parent, would spoil the counts below.
        notifications().clear();
    }

    // For a child window the menu parameter carries the control's id, which comes back in the low
    // word of WM_COMMAND's wParam.
    HWND Make(DWORD style, int id, int x = 10, int y = 10) {
        return CreateWindowExW(0, u"BUTTON", u"Label", Child | style, x, y, 80, 20, parent,
                               HandleFromValue<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }

    struct Notification {
        int id;
        WORD code;
        HWND from;
    };
    // Static because ParentProc is a plain callback with no fixture object to reach. The
    // function-local list is built on first use.
    static std::vector<Notification>& notifications() {
        static std::vector<Notification> list;
        return list;
    }
    static LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND) {
            // WM_COMMAND packs the control id in the low word and the notification code in the
            // high word, with the control's handle in lParam.
            notifications().push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static void Run() { test::PumpMessages(); }
    static void Raw(device::RawEventKind kind, int x, int y, WORD key = 0) { test::DeliverRaw(kind, x, y, key); }
    // The result is in screen coordinates, as the raw stylus events need, not relative to the
    // parent.
    static POINT CentreOf(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    HWND parent = nullptr;
};

enum class Act { SetChecked, SetUnchecked, SetOther, Click, Space };

// The name is printed when a check fails, so it should tell the rows apart. The notifies field
// stands for exactly one BN_CLICKED, not for at least one.
struct CheckCase {
    const char* name;
    DWORD style;
    Act act;
    LRESULT expectedCheck;
    bool notifies;
};

TEST_F(ButtonControlTest, CheckStateByKindAndAction) {
    const CheckCase cases[] = {
        {"auto check box: click checks", BS_AUTOCHECKBOX, Act::Click, BST_CHECKED, true},
        {"auto check box: space checks", BS_AUTOCHECKBOX, Act::Space, BST_CHECKED, true},
        {"auto check box: set", BS_AUTOCHECKBOX, Act::SetChecked, BST_CHECKED, false},
        {"auto check box: any non-zero is checked", BS_AUTOCHECKBOX, Act::SetOther, BST_CHECKED, false},
        {"plain check box: click only notifies", BS_CHECKBOX, Act::Click, BST_UNCHECKED, true},
        {"plain check box: set", BS_CHECKBOX, Act::SetChecked, BST_CHECKED, false},
        {"auto radio: click chooses", BS_AUTORADIOBUTTON, Act::Click, BST_CHECKED, true},
        {"plain radio: click only notifies", BS_RADIOBUTTON, Act::Click, BST_UNCHECKED, true},
        {"push button: never checked", BS_PUSHBUTTON, Act::SetChecked, BST_UNCHECKED, false},
        {"push button: click notifies", BS_PUSHBUTTON, Act::Click, BST_UNCHECKED, true},
        {"group box: not clickable", BS_GROUPBOX, Act::Click, BST_UNCHECKED, false},
    };
    // A new button is made for each row and destroyed at the end, so no check state carries over
    // and id 21 can be used again.
    for (const CheckCase& c : cases) {
        notifications().clear();
        HWND button = Make(c.style | WS_TABSTOP, 21);
        switch (c.act) {
            case Act::SetChecked: SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0); break;
            case Act::SetUnchecked: SendMessageW(button, BM_SETCHECK, BST_UNCHECKED, 0); break;
            // 5 is neither BST_CHECKED nor BST_UNCHECKED, yet the two-state box has to report
            // plain BST_CHECKED afterwards.
            case Act::SetOther: SendMessageW(button, BM_SETCHECK, 5, 0); break;
            case Act::Click: SendMessageW(button, BM_CLICK, 0, 0); break;
            case Act::Space:
                // Key events go to the window with the focus, so without this the space would not
                // reach the button.
                SetFocus(button);
                Raw(device::RawEventKind::KeyDown, 0, 0, VK_SPACE);
                Raw(device::RawEventKind::KeyUp, 0, 0, VK_SPACE);
                Run();
                break;
        }
        EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), c.expectedCheck) << c.name;
        // This has to be an ASSERT: the lines below index entry 0, which would be out of bounds on
        // an empty list.
        ASSERT_EQ(notifications().size(), c.notifies ? 1u : 0u) << c.name;
        if (c.notifies) {
            EXPECT_EQ(notifications()[0].id, 21) << c.name;
            EXPECT_EQ(notifications()[0].code, BN_CLICKED) << c.name;
            EXPECT_EQ(notifications()[0].from, button) << c.name;
        }
        DestroyWindow(button);
    }
}

TEST_F(ButtonControlTest, AutoCheckBoxTogglesOnEachClick) {
    HWND box = Make(BS_AUTOCHECKBOX, 5);
    const LRESULT expected[] = {BST_CHECKED, BST_UNCHECKED, BST_CHECKED};
    // The box starts unchecked, so three clicks give checked, unchecked, checked. The third shows
    // that the toggle comes back round.
    for (LRESULT state : expected) {
        SendMessageW(box, BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), state);
    }
}

TEST_F(ButtonControlTest, StylusTapClicksOnlyWhenReleasedInside) {
    HWND box = Make(BS_AUTOCHECKBOX, 5);
    const POINT centre = CentreOf(box);
    Raw(device::RawEventKind::StylusDown, centre.x, centre.y);
    // Pumping between press and release is what makes the pushed state visible. With both events
    // queued together it would be over before the check.
    Run();
    EXPECT_TRUE(SendMessageW(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
    Raw(device::RawEventKind::StylusUp, centre.x, centre.y);
    Run();
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(notifications().size(), 1u);
    // The tap also moves the focus to the box, though nothing here called SetFocus.
    EXPECT_EQ(GetFocus(), box);

    // Down inside, moved away, up outside: no click.
    Raw(device::RawEventKind::StylusDown, centre.x, centre.y);
    // The box is 20 pixels high, so a point 100 below its centre lies well outside it.
    Raw(device::RawEventKind::StylusMove, centre.x, centre.y + 100);
    Raw(device::RawEventKind::StylusUp, centre.x, centre.y + 100);
    Run();
    // A click here would have toggled the box back to unchecked, so the unchanged state, like the
    // count still at 1, shows that none happened.
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(notifications().size(), 1u);
    EXPECT_FALSE(SendMessageW(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

// WS_GROUP starts a new group, and buttons created after it without the style belong to that
// group. So first and second form one group and otherGroup begins another; the creation order
// matters.
TEST_F(ButtonControlTest, AutoRadioUnchecksOnlyItsOwnGroup) {
    HWND first = Make(BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
    HWND second = Make(BS_AUTORADIOBUTTON, 2, 10, 40);
    HWND otherGroup = Make(BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 70);
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(otherGroup, BM_SETCHECK, BST_CHECKED, 0);
    // The click has to clear first, the checked button of the same group, and leave otherGroup
    // alone although it too is checked.
    SendMessageW(second, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessageW(otherGroup, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
}

// A dialog uses these codes to find its default button and to handle arrow keys among radio
// buttons. A group box answers as a static, despite its BUTTON class.
TEST_F(ButtonControlTest, DialogCodesByKind) {
    const std::pair<DWORD, LRESULT> cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const auto& [style, code] : cases) {
        HWND button = Make(style, 9);
        EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), code) << style;
        DestroyWindow(button);
    }
}

TEST_F(ButtonControlTest, CheckedBoxDrawsItsMark) {
    HWND box = Make(BS_AUTOCHECKBOX, 5);
    // Counts pure black pixels inside the check square. Run comes first because the screen holds
    // the new state only after the pending paint is done.
    auto inkInBox = [&] {
        Run();
        RECT r;
        GetWindowRect(box, &r);
        HDC screen = GetDC(nullptr);
        const int size = device::ScaleForDpi(13);
        // The square is centred vertically in the control. With a size of 13 in a 20 pixel high
        // box it starts 3 pixels down, and leaving out 2 pixels on each side keeps the frame out
        // of the count, so 9 by 9 pixels are looked at.
        const int top = r.top + (r.bottom - r.top - size) / 2;
        int dark = 0;
        for (int y = top + 2; y < top + size - 2; ++y) {
            for (int x = r.left + 2; x < r.left + size - 2; ++x) dark += GetPixel(screen, x, y) == RGB(0, 0, 0);
        }
        ReleaseDC(nullptr, screen);
        return dark;
    };
    EXPECT_EQ(inkInBox(), 0);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    // A lower bound rather than an exact count, so the mark's shape may vary with scaling.
    EXPECT_GT(inkInBox(), 3);
}

}  // namespace
