// The dialog keyboard: Tab order, arrows within a group, Enter, Esc and Space.
#include "platform/user/HostInput.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

using test::Child;

// Drives modeless dialogs with raw key events and checks where the focus goes and which commands
// the dialog procedure receives. The first fixture builds a dialog with groups, a disabled button
// and a default button, and its procedure appends command ids to a vector owned by the test. Tests
// open the dialog, set the focus, deliver keys, pump the queue and then compare. The second
// fixture nests a button inside a control to test initial focus, focus after reactivation, and Tab
// from a window that is not a direct child of the dialog.
struct Press {
    WORD key;
    bool shift;
};

// The expected focus and the expected commands are checked separately, since a key such as Enter
// can press a button without moving the focus to it.
struct KeyCase {
    const char* name;
    int focusId;
    Press press;
    int expectedFocus;
    std::vector<int> expectedCommands;
};

constexpr int A = 10, B = 11, R1 = 13, R2 = 14, Off = 15;

// Keeps the vector's address in the dialog's DWL_USER slot, so the vector must stay alive as long
// as the dialog can send commands. The address arrives as the lParam of WM_INITDIALOG, handed over
// by Open.
INT_PTR CommandRecorder(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWL_USER, lParam);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        reinterpret_cast<std::vector<int>*>(GetWindowLongPtrW(dialog, DWL_USER))->push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Delivers the event without handling the queue, so the caller has to pump before looking at the
// result.
void Deliver(device::RawEventKind kind, WORD key) {
    device::RawEvent event;
    event.kind = kind;
    event.key = key;
    device::DeliverRawEvent(event);
}

class DialogKeyboardTest : public test::DialogTest {
protected:
    HWND Open(std::vector<int>& commands) {
        test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 150, 120);
        // WS_GROUP starts a group that runs up to the next control with that style. The groups are
        // therefore A and B, the label, R1 and R2, and Off with OK and Cancel. R2 is no tab stop,
        // so it is reached by arrow keys and not by Tab. The order of the items is the Tab order.
        builder.Item(test::ButtonAtom, u"A", A, Child | WS_TABSTOP | WS_GROUP, 2, 2, 40, 12)
            .Item(test::ButtonAtom, u"B", B, Child | WS_TABSTOP | BS_AUTOCHECKBOX, 2, 16, 40, 12)
            .Item(test::StaticAtom, u"Label", 12, Child | WS_GROUP, 2, 30, 40, 8)
            .Item(test::ButtonAtom, u"R1", R1, Child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 2, 40, 40, 12)
            .Item(test::ButtonAtom, u"R2", R2, Child | BS_AUTORADIOBUTTON, 2, 54, 40, 12)
            .Item(test::ButtonAtom, u"Off", Off, Child | WS_TABSTOP | WS_GROUP | WS_DISABLED, 2, 68, 40, 12)
            .Item(test::ButtonAtom, u"OK", IDOK, Child | WS_TABSTOP | BS_DEFPUSHBUTTON, 2, 82, 40, 12)
            .Item(test::ButtonAtom, u"Cancel", IDCANCEL, Child | WS_TABSTOP, 50, 82, 40, 12);
        return CreateDialogIndirectParamW(nullptr, builder.Data(), owner, CommandRecorder,
                                          reinterpret_cast<LPARAM>(&commands));
    }
};

TEST_F(DialogKeyboardTest, KeysMoveTheFocusOrPressButtons) {
    // Tab from B passes the label and lands on R1; from R1 it passes R2, which is no stop, and the
    // disabled Off, and lands on OK. Down from R1 also clicks R2, hence the command, while Tab
    // brings none. Enter on the check box B goes to the default button, but on the push button A
    // it presses A itself.
    const KeyCase cases[] = {
        {"tab to the next stop", A, {VK_TAB, false}, B, {}},
        {"tab skips a static and a group's other members", B, {VK_TAB, false}, R1, {}},
        {"tab skips a disabled stop", R1, {VK_TAB, false}, IDOK, {}},
        {"tab wraps to the first", IDCANCEL, {VK_TAB, false}, A, {}},
        {"shift+tab wraps to the last", A, {VK_TAB, true}, IDCANCEL, {}},
        {"shift+tab goes back", R1, {VK_TAB, true}, B, {}},
        {"down moves within the group and chooses", R1, {VK_DOWN, false}, R2, {R2}},
        {"down wraps within the group", R2, {VK_DOWN, false}, R1, {R1}},
        {"enter on a check box presses the default button", B, {VK_RETURN, false}, B, {IDOK}},
        {"enter on a push button presses it", A, {VK_RETURN, false}, A, {A}},
        {"esc is cancel", B, {VK_ESCAPE, false}, B, {IDCANCEL}},
        {"space clicks the focused button", B, {VK_SPACE, false}, B, {B}},
    };
    for (const KeyCase& c : cases) {
        // A fresh vector and a fresh dialog for each case, so that commands and check marks do not
        // carry over.
        std::vector<int> commands;
        HWND dialog = Open(commands);
        ASSERT_NE(dialog, nullptr);
        SetFocus(GetDlgItem(dialog, c.focusId));
        // Handles what opening the dialog and setting the focus left queued before the keys are
        // delivered.
        Pump(dialog);
        // Shift is a key event of its own, held down around the other key and released after it.
        if (c.press.shift) Deliver(device::RawEventKind::KeyDown, VK_SHIFT);
        Deliver(device::RawEventKind::KeyDown, c.press.key);
        Deliver(device::RawEventKind::KeyUp, c.press.key);
        if (c.press.shift) Deliver(device::RawEventKind::KeyUp, VK_SHIFT);
        Pump(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.expectedFocus)) << c.name;
        EXPECT_EQ(commands, c.expectedCommands) << c.name;
        DestroyWindow(dialog);
    }
}

TEST_F(DialogKeyboardTest, ArrowsChooseAutomaticRadioButtonsInTheirGroupOnly) {
    std::vector<int> commands;
    HWND dialog = Open(commands);
    CheckDlgButton(dialog, R1, BST_CHECKED);
    // B is checked as well, to show that choosing R2 clears R1 and nothing outside its group.
    CheckDlgButton(dialog, B, BST_CHECKED);
    SetFocus(GetDlgItem(dialog, R1));
    Deliver(device::RawEventKind::KeyDown, VK_DOWN);
    Deliver(device::RawEventKind::KeyUp, VK_DOWN);
    Pump(dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, R1), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, R2), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, B), BST_CHECKED) << "another group keeps its state";
}

TEST_F(DialogKeyboardTest, TabOrderQueries) {
    std::vector<int> commands;
    HWND dialog = Open(commands);
    // With no starting control the search begins at the ends: the first stop going forward, the
    // last one going back.
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, A));
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), GetDlgItem(dialog, IDCANCEL));
    // The last argument asks for the previous item, which in the group of R1 and R2 is R1.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, R2), TRUE), GetDlgItem(dialog, R1));
    // The dialog is a popup owned by this window and not its child, so its controls do not count
    // here.
    EXPECT_EQ(GetNextDlgTabItem(owner, nullptr, FALSE), nullptr) << "a window with no controls";
    // The control of another window is not a starting point.
    EXPECT_EQ(GetNextDlgTabItem(owner, GetDlgItem(dialog, A), FALSE), nullptr);
}

TEST_F(DialogKeyboardTest, MessagesForOtherWindowsAreNotTheDialogs) {
    std::vector<int> commands;
    HWND dialog = Open(commands);
    // Tab would move the focus if it were addressed to the dialog. Addressed to the owner, it must
    // be refused so that the caller dispatches it normally.
    MSG msg{owner, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &msg));
}

}  // namespace

namespace {

constexpr int First = 20, Container = 21, Inner = 22, Last = 23;

// The flag given to Open arrives as lParam. Returning TRUE leaves the dialog manager to focus the
// first tab stop.
INT_PTR FocusLastProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // Places the focus itself and says so by returning FALSE.
    if (lParam) SetFocus(GetDlgItem(dialog, Last));
    return lParam ? FALSE : TRUE;
}

class DialogFocusTest : public test::DialogTest {
protected:
    HWND Open(bool procPlacesFocus) {
        test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 150, 60);
        // The container is a plain window used as a control, with a tab stop of its own.
        builder.Item(test::ButtonAtom, u"First", First, Child | WS_TABSTOP, 2, 2, 40, 12)
            .NamedItem(u"DialogTestOwner", u"", Container, Child | WS_TABSTOP, 2, 16, 80, 20)
            .Item(test::ButtonAtom, u"Last", Last, Child | WS_TABSTOP, 2, 40, 40, 12);
        HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Data(), owner, FocusLastProc, procPlacesFocus);
        // Inner is a child of the container and thus a grandchild of the dialog. It is created
        // after the dialog, so it plays no part in the initial focus.
        CreateWindowExW(0, u"BUTTON", u"Inner", Child | WS_TABSTOP, 0, 0, 30, 10, GetDlgItem(dialog, Container),
                        HandleFromValue<HMENU>(Inner), nullptr, nullptr);
        return dialog;
    }
};

TEST_F(DialogFocusTest, InitialFocusIsTheFirstStopOrWhereTheProcedurePutIt) {
    HWND dialog = Open(false);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, First));
    DestroyWindow(dialog);
    dialog = Open(true);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, Last));
}

TEST_F(DialogFocusTest, FocusReturnsWhenTheDialogIsActivatedAgain) {
    HWND dialog = Open(false);
    SetFocus(GetDlgItem(dialog, Last));
    // Activating the owner takes the focus out of the dialog, which has to remember the control
    // that had it.
    SetActiveWindow(owner);
    // Makes sure that the focus has really left, or the last check would pass without any
    // restoring.
    EXPECT_NE(GetFocus(), GetDlgItem(dialog, Last));
    SetActiveWindow(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, Last));
}

TEST_F(DialogFocusTest, TabFromInsideAControlMovesOnFromThatControl) {
    // Tab goes on from the container that holds the focused button: forward to Last, and with
    // shift back to First.
    const std::pair<bool, int> cases[] = {{false, Last}, {true, First}};
    for (const auto& [shift, expected] : cases) {
        HWND dialog = Open(false);
        // GetDlgItem looks at direct children, so the inner button is found in two steps.
        SetFocus(GetDlgItem(GetDlgItem(dialog, Container), Inner));
        if (shift) Deliver(device::RawEventKind::KeyDown, VK_SHIFT);
        Deliver(device::RawEventKind::KeyDown, VK_TAB);
        Deliver(device::RawEventKind::KeyUp, VK_TAB);
        if (shift) Deliver(device::RawEventKind::KeyUp, VK_SHIFT);
        Pump(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, expected)) << shift;
        DestroyWindow(dialog);
    }
}

}  // namespace
