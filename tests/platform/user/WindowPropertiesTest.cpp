// Classes, window words, relations, rectangles and finding windows.
#include "WindowTestSupport.h"

#include "platform/api/dialogs.h"
#include "platform/user/SystemClasses.h"

namespace test {
namespace {

// Checks what the window functions answer about classes, stored words, family relations, handles,
// rectangles and the enabled state, for good and for bad arguments. The fixture adds nothing to
// WindowTest; each test builds its own small family of windows and then queries it. Many of these
// functions return zero or null both for failure and for a plain empty answer, so several tests
// read the last error as well. The handle value 0x4444 stands for a window that does not exist.
class WindowPropertiesTest : public WindowTest {};

TEST_F(WindowPropertiesTest, ClassRegistrationFailsWithZeroForDuplicatesAndIncompleteClasses) {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = u"spywindow";  // class names do not care about case
    EXPECT_EQ(RegisterClassW(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    c.lpszClassName = u"";
    EXPECT_EQ(RegisterClassW(&c), 0);
    // The name is acceptable again, so only the missing procedure can cause the refusal.
    c.lpszClassName = u"NoProcedure";
    c.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassW(&c), 0);
    EXPECT_EQ(RegisterClassW(nullptr), 0);

    WNDCLASSW info{};
    ASSERT_TRUE(GetClassInfoW(nullptr, SpyClass, &info));
    EXPECT_EQ(info.lpfnWndProc, &Spy::Procedure);
    EXPECT_EQ(info.hbrBackground, GetStockObject(WHITE_BRUSH));

    EXPECT_EQ(CreateWindowExW(0, u"Unknown", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    // A class can be removed only while no window uses it, and this test has created none. The
    // lookup after it must then fail.
    EXPECT_TRUE(UnregisterClassW(SpyClass, nullptr));
    EXPECT_FALSE(GetClassInfoW(nullptr, SpyClass, &info));
}

TEST_F(WindowPropertiesTest, WindowWordsKeepTheirValuesAndRefuseIndexesTheClassDoesNotHave) {
    WNDCLASSW dialogLike{};
    dialogLike.lpfnWndProc = Spy::Procedure;
    // These extra bytes are what makes the DWL_ indexes valid for this window; the class of the
    // plain window refuses DWL_USER.
    dialogLike.cbWndExtra = DLGWINDOWEXTRA;
    dialogLike.lpszClassName = u"DialogLike";
    ASSERT_NE(RegisterClassW(&dialogLike), 0);
    HWND dialog = CreateWindowExW(0, u"DialogLike", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  const_cast<char*>("dialog"));
    HWND plain = Top("plain");
    HWND child = Child("child", plain, 1019);
    int object = 0;
    // A real address needs the full pointer width, so a word cut down to 32 bits would show on a
    // 64-bit build.
    const LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&object);

    struct Case {
        HWND window;
        int index;
        bool valid;
    };
    const Case cases[] = {
        {dialog, DWL_USER, true},   {dialog, DWL_MSGRESULT, true}, {dialog, GWL_USERDATA, true},
        {plain, GWL_USERDATA, true}, {plain, DWL_USER, false},      {dialog, DLGWINDOWEXTRA, false},
        {dialog, -100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A result of 0 can mean an empty word or a refused index. Only the last error tells them
        // apart, so it has to start at 0.
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtrW(c.window, c.index), 0);  // zero until set
        EXPECT_EQ(SetWindowLongPtrW(c.window, c.index, pointer), 0);
        EXPECT_EQ(GetWindowLongPtrW(c.window, c.index), c.valid ? pointer : 0);
        EXPECT_EQ(GetLastError(), c.valid ? 0u : ERROR_INVALID_INDEX);
        if (c.valid) {
            EXPECT_EQ(SetWindowLongPtrW(c.window, c.index, 0), pointer);  // the previous value
        }
    }
    // Each index keeps its own word, whatever order they are written in.
    const int indexes[] = {DWL_USER, DWL_MSGRESULT, DWL_USER - 2, 1};
    // All are written before one is read, each with a different value. If the words were laid out
    // as plain bytes, the one at DWL_USER - 2 would run into the one at DWL_USER.
    for (int index : indexes) SetWindowLongPtrW(dialog, index, pointer + index);
    for (int index : indexes) EXPECT_EQ(GetWindowLongPtrW(dialog, index), pointer + index) << index;
    EXPECT_EQ(SetWindowLongPtrW(dialog, DWL_MSGRESULT, 5), pointer + DWL_MSGRESULT);
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_MSGRESULT), 5);
    // Nothing was written at 2, so it stays zero although its neighbour 1 was set.
    EXPECT_EQ(GetWindowLongPtrW(dialog, 2), 0);
    EXPECT_EQ(GetWindowLongW(child, GWL_ID), 1019);
    EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & WS_CHILD, static_cast<LONG>(WS_CHILD));
    EXPECT_EQ(GetWindowLongPtrW(HandleFromValue<HWND>(0x4444), GWL_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowPropertiesTest, ParentsChildrenAndIds) {
    HWND main = Top("main");
    HWND edit = Child("edit", main, 101);
    HWND grandchild = Child("grandchild", edit, 7);
    HWND staticText = Child("static", main, -1);
    // With WS_POPUP the window passed in becomes the owner, not the parent: GetParent reports it,
    // but IsChild does not count this window among main's children.
    HWND owned = Top("owned", {0, 0, 10, 10}, WS_POPUP, main);
    EXPECT_EQ(GetDlgItem(main, 101), edit);
    // An id of -1 is looked up like any other and does not mean "not found".
    EXPECT_EQ(GetDlgItem(main, -1), staticText);
    EXPECT_EQ(GetDlgItem(main, 7), nullptr);  // only direct children
    EXPECT_EQ(GetDlgCtrlID(edit), 101);
    EXPECT_EQ(GetDlgCtrlID(staticText), -1);
    EXPECT_EQ(GetParent(grandchild), edit);
    EXPECT_EQ(GetParent(edit), main);
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_EQ(GetParent(owned), main);  // a pop-up's owner
    EXPECT_TRUE(IsChild(main, grandchild));
    EXPECT_FALSE(IsChild(main, owned));
    // A handle with its lowest bit set still names the window.
    HWND flagged = HandleFromValue<HWND>(HandleValue(main) | 1);
    EXPECT_TRUE(IsWindow(flagged));
    EXPECT_EQ(GetDlgItem(flagged, 101), edit);
}

TEST_F(WindowPropertiesTest, AHandleNamesNothingOnceItsWindowIsGone) {
    // Enough windows to share every slot of the lookup's memory of recent windows, each looked up
    // (plain and flagged) before half of them go.
    std::vector<HWND> windows;
    // Indexes divisible by 3 are top-level, the others children of windows.front(). Index 0 comes
    // out top-level, so front() exists when index 1 needs it. That makes 8 top-level windows and
    // 16 children.
    for (int i = 0; i < 24; ++i) windows.push_back(i % 3 ? Child("child", windows.front(), i) : Top("top"));
    auto flagged = [](HWND w) { return HandleFromValue<HWND>(HandleValue(w) | 1); };
    for (HWND w : windows) {
        ASSERT_TRUE(IsWindow(w));
        ASSERT_TRUE(IsWindow(flagged(w)));
    }
    // Runs from 23 down to 1. Index 0 is left alone because destroying it would take all the
    // children along. The top-level windows at odd indexes have no children, so exactly the 12 odd
    // entries go.
    for (std::size_t i = windows.size(); i-- > 1;) {
        if (i % 2) DestroyWindow(windows[i]);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        const bool gone = i % 2 == 1;
        EXPECT_EQ(IsWindow(windows[i]), gone ? FALSE : TRUE);
        EXPECT_EQ(IsWindow(flagged(windows[i])), gone ? FALSE : TRUE);
        if (gone) {
            // Cleared each time, since the error left by the previous window would otherwise
            // satisfy the check.
            SetLastError(0);
            EXPECT_EQ(SendMessageW(windows[i], WM_USER, 0, 0), 0);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        }
    }
}

TEST_F(WindowPropertiesTest, FindWindowLooksAtTopLevelWindowsByClassAndTitle) {
    HWND main = CreateWindowExW(0, SpyClass, u"Quiltpage", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                const_cast<char*>("main"));
    HWND child = CreateWindowExW(0, SpyClass, u"Inner", WS_CHILD, 0, 0, 1, 1, main, nullptr, nullptr,
                                 const_cast<char*>("child"));
    ASSERT_NE(child, nullptr);
    struct Case {
        LPCWSTR className;
        LPCWSTR title;
        HWND found;
    };
    // A null class or title matches anything. Class names compare without regard to case, titles
    // exactly, and "Inner" is not found because it belongs to a child window.
    const Case cases[] = {
        {SpyClass, u"Quiltpage", main}, {u"SPYWINDOW", u"Quiltpage", main}, {SpyClass, nullptr, main},
        {nullptr, u"Quiltpage", main},  {SpyClass, u"quiltpage", nullptr},  {u"Other", u"Quiltpage", nullptr},
        {SpyClass, u"Inner", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(FindWindowW(c.className, c.title), c.found);
    DestroyWindow(main);
    EXPECT_EQ(FindWindowW(SpyClass, u"Quiltpage"), nullptr);
}

TEST_F(WindowPropertiesTest, SetForegroundWithTheLowBitBringsTheOwnedWindowsForward) {
    HWND main = Top("main");
    HWND dialog = Top("dialog", {0, 0, 50, 50}, WS_VISIBLE | WS_POPUP, main);
    HWND other = Top("other");
    // The window created last is the active one, so bringing main forward is a real change.
    ASSERT_EQ(GetActiveWindow(), other);
    EXPECT_TRUE(SetForegroundWindow(main));
    EXPECT_EQ(GetForegroundWindow(), main);
    // Owned windows always stay above their owner.
    EXPECT_EQ(GetWindow(main, GW_HWNDFIRST), dialog);

    // Puts the other window in front again for the second round. The plain handle made main itself
    // the foreground window; with the low bit set, its owned dialog gets that place instead.
    SetForegroundWindow(other);
    EXPECT_TRUE(SetForegroundWindow(HandleFromValue<HWND>(HandleValue(main) | 1)));
    EXPECT_EQ(GetForegroundWindow(), dialog);
    EXPECT_EQ(GetWindow(main, GW_HWNDFIRST), dialog);
    EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), main);
    EXPECT_FALSE(SetForegroundWindow(HandleFromValue<HWND>(0x4444)));
}

TEST_F(WindowPropertiesTest, RectanglesAndTheScreen) {
    HWND main = Top("main", {10, 20, 110, 220}, WS_VISIBLE | WS_BORDER);
    HWND child = Child("child", main, 1, {5, 6, 25, 36});
    // CW_USEDEFAULT has no default size to offer a child, so the width must come out as 0 and not
    // as the huge number the constant holds.
    HWND defaulted = CreateWindowExW(0, SpyClass, u"", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, main, nullptr, nullptr, const_cast<char*>("defaulted"));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(main, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 220);
    ASSERT_TRUE(GetClientRect(main, &r));
    EXPECT_EQ(r.right, 98);  // inside the border
    EXPECT_EQ(r.bottom, 198);
    ASSERT_TRUE(GetWindowRect(child, &r));
    // Window corner, then main's border, then the child's own offset: 16 across and 27 down.
    EXPECT_EQ(r.left, 10 + 1 + 5);
    EXPECT_EQ(r.top, 20 + 1 + 6);
    EXPECT_EQ(r.right - r.left, 20);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 16);
    // Main's client area starts at 10 + 1 = 11 on the screen, so 16 turns back into the child's
    // offset of 5.
    ScreenToClient(main, &p);
    EXPECT_EQ(p.x, 5);
    GetWindowRect(defaulted, &r);
    EXPECT_EQ(r.right - r.left, 0);
    // A client area is the outer size less the frame, wherever the ancestors stand, and never negative.
    HWND framed = Child("framed", child, 2, {3, 4, 33, 24}, WS_VISIBLE | WS_BORDER);
    // One pixel less two of border would be -1, which has to be held at 0.
    HWND tiny = Child("tiny", child, 3, {0, 0, 1, 1}, WS_VISIBLE | WS_BORDER);
    ASSERT_TRUE(GetClientRect(framed, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 28);
    EXPECT_EQ(r.bottom, 18);
    ASSERT_TRUE(GetClientRect(tiny, &r));
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_FALSE(GetWindowRect(HandleFromValue<HWND>(0x4444), &r));

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
    // The metrics follow the options at the time of the call, so the new size shows at once.
    device::Options().screenWidth = 480;
    device::Options().screenHeight = 640;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
}

TEST_F(WindowPropertiesTest, EnableReportsThePreviousStateAndTellsTheWindow) {
    HWND w = Top("w");
    spy.record.clear();
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, FALSE));  // no change: no message
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_TRUE(IsWindowEnabled(w));
    // Three calls give only two messages, because the second found the window already disabled.
    const std::vector<Expected> expected = {
        {"w", WM_ENABLE, FALSE, 0},
        {"w", WM_ENABLE, TRUE, 0},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
}

// A disabled control loses the focus at once; a disabled top-level window (a modal dialog's owner)
// keeps it until the activation moves on, so its deactivation still sees where the user was.
TEST_F(WindowPropertiesTest, DisablingTakesTheFocusFromAControlButNotFromATopLevelWindow) {
    HWND top = Top("top");
    HWND control = Child("control", top, 5);
    SetFocus(control);
    EXPECT_TRUE(EnableWindow(top, FALSE) == FALSE);
    EXPECT_EQ(GetFocus(), control);
    // Enabled again so that the next step shows the effect of disabling the control alone.
    EnableWindow(top, TRUE);
    EnableWindow(control, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowPropertiesTest, SystemClassesServeEveryInstanceUnlessItHasItsOwn) {
    device::RegisterSystemClasses();
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());
    // The instance has registered none of these itself, so each lookup has to fall back on the
    // system classes, whatever the case of the name.
    for (LPCWSTR name : {WC_DIALOG, u"STATIC", u"button", u"LISTBOX", u"ComboBox"}) {
        WNDCLASSW info{};
        EXPECT_TRUE(GetClassInfoW(instance, name, &info));
        EXPECT_NE(info.lpfnWndProc, nullptr);
    }
    WNDCLASSW own{};
    own.lpfnWndProc = Spy::Procedure;
    own.hInstance = instance;
    own.lpszClassName = u"STATIC";
    // This is no duplicate although a system class has the same name: the new class belongs to the
    // instance. The lookup below must find it ahead of the system one.
    ASSERT_NE(RegisterClassW(&own), 0);
    WNDCLASSW info{};
    ASSERT_TRUE(GetClassInfoW(instance, u"STATIC", &info));
    EXPECT_EQ(info.lpfnWndProc, &Spy::Procedure);
}

}  // namespace
}  // namespace test
