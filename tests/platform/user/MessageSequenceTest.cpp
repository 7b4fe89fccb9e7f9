// The order of the messages a window receives, compared with tables of expected sequences.
#include "WindowTestSupport.h"

namespace test {
namespace {

using device::RawEventKind;

class MessageSequenceTest : public WindowTest {};

TEST_F(MessageSequenceTest, CreatingAVisibleTopLevelWindowCreatesShowsActivatesAndFocusesIt) {
    HWND main = Top("main", {10, 20, 110, 70});
    ASSERT_NE(main, nullptr);
    // Size and position are reported before the window is shown, and activation comes before the
    // focus. The size is 110 - 10 by 70 - 20, so 100 by 50. An empty name stands for no other
    // window, since nothing was active or focused before.
    const std::vector<Expected> expected = {
        {"main", WM_CREATE, 0, 0, AnyLParam},
        {"main", WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 50)},
        {"main", WM_MOVE, 0, MAKELPARAM(10, 20)},
        {"main", WM_SHOWWINDOW, TRUE, 0},
        {"main", WM_ACTIVATE, WA_ACTIVE, 0, LParamIsWindow, ""},
        {"main", WM_SETFOCUS, 0, 0, WParamIsWindow, ""},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(MessageSequenceTest, CreateMessageCarriesTheCreationRecordInsideTheCreateCall) {
    CREATESTRUCTW seen{};
    // The record is copied while WM_CREATE is handled, because the pointer in lParam need not stay
    // valid after the message. Returning false lets creation go on as usual.
    spy.handlers["main"] = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_CREATE) seen = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
        return false;
    };
    HWND main = CreateWindowExW(WS_EX_TOPMOST, SpyClass, u"Title", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, const_cast<char*>("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(static_cast<const char*>(seen.lpCreateParams), "main");
    EXPECT_EQ(seen.style, static_cast<LONG>(WS_POPUP));
    EXPECT_EQ(seen.dwExStyle, WS_EX_TOPMOST);
    EXPECT_EQ(std::u16string(seen.lpszName), u"Title");
    EXPECT_EQ(std::u16string(seen.lpszClass), SpyClass);
    // The use-default position is the screen below the navigation bar.
    EXPECT_EQ(seen.x, 0);
    // The top 26 rows of the 240x320 screen are left free, so the default height is 320 - 26 =
    // 294.
    EXPECT_EQ(seen.y, 26);
    EXPECT_EQ(seen.cx, 240);
    EXPECT_EQ(seen.cy, 320 - 26);
}

TEST_F(MessageSequenceTest, CreateFailsWhenTheCreateMessageReturnsMinusOne) {
    spy.handlers["broken"] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_CREATE) return false;
        // The result counts only together with the true returned below, which tells the spy that
        // the message has been answered.
        result = -1;
        return true;
    };
    HWND broken = Top("broken");
    EXPECT_EQ(broken, nullptr);
    // Creation stops right after WM_CREATE: the half-made window is told it is being destroyed,
    // but never gets a size, move, show or activation message.
    EXPECT_EQ(spy.MessagesOf("broken"), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(MessageSequenceTest, ActivatingAnotherWindowDeactivatesTheFirstAndMovesTheFocus) {
    HWND first = Top("first");
    spy.record.clear();
    HWND second = Top("second");
    ASSERT_NE(second, nullptr);
    // The new window is fully created and shown before the first one is deactivated. Activation
    // changes hands completely, loser first, and only then does the focus, in the same order. Size
    // and position do not matter here, so any parameters are accepted.
    const std::vector<Expected> expected = {
        {"second", WM_CREATE, 0, 0, AnyLParam},
        {"second", WM_SIZE, 0, 0, AnyParams},
        {"second", WM_MOVE, 0, 0, AnyParams},
        {"second", WM_SHOWWINDOW, TRUE, 0},
        {"first", WM_ACTIVATE, WA_INACTIVE, 0, LParamIsWindow, "second"},
        {"second", WM_ACTIVATE, WA_ACTIVE, 0, LParamIsWindow, "first"},
        {"first", WM_KILLFOCUS, 0, 0, WParamIsWindow, "second"},
        {"second", WM_SETFOCUS, 0, 0, WParamIsWindow, "first"},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");

    spy.record.clear();
    EXPECT_TRUE(SetForegroundWindow(first));
    const std::vector<Expected> back = {
        {"second", WM_ACTIVATE, WA_INACTIVE, 0, LParamIsWindow, "first"},
        {"first", WM_ACTIVATE, WA_ACTIVE, 0, LParamIsWindow, "second"},
        {"second", WM_KILLFOCUS, 0, 0, WParamIsWindow, "first"},
        {"first", WM_SETFOCUS, 0, 0, WParamIsWindow, "second"},
    };
    EXPECT_EQ(spy.Mismatch(back), "");
    EXPECT_EQ(GetForegroundWindow(), first);
}

TEST_F(MessageSequenceTest, HiddenWindowIsShownAndActivatedOnlyByShowWindow) {
    // A style of 0 lacks WS_VISIBLE, so creation stops after size and move, with no show,
    // activation or focus.
    HWND main = Top("main", {0, 0, 100, 100}, 0);
    EXPECT_EQ(spy.MessagesOf("main"), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_FALSE(IsWindowVisible(main));
    spy.record.clear();
    // ShowWindow returns whether the window was visible before the call, not whether it worked:
    // FALSE the first time and TRUE the second, when it is already shown.
    EXPECT_FALSE(ShowWindow(main, SW_SHOWNORMAL));  // it was hidden
    EXPECT_EQ(spy.MessagesOf("main"), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_TRUE(ShowWindow(main, SW_SHOWNORMAL));
    spy.record.clear();
    ShowWindow(main, SW_HIDE);
    // No other window can take over, so the activation and the focus are given up to nobody and
    // both names are empty.
    const std::vector<Expected> hide = {
        {"main", WM_SHOWWINDOW, FALSE, 0},
        {"main", WM_ACTIVATE, WA_INACTIVE, 0, LParamIsWindow, ""},
        {"main", WM_KILLFOCUS, 0, 0, WParamIsWindow, ""},
    };
    EXPECT_EQ(spy.Mismatch(hide), "");
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// The program's own shape: the close request closes the window, its destroy message posts the quit.
TEST_F(MessageSequenceTest, CloseRequestDestroysParentBeforeChildrenAndEndsTheLoop) {
    // Returning false leaves WM_CLOSE to default processing, which destroys the window. The quit
    // code 7 set in WM_DESTROY then becomes the result of RunLoop.
    spy.handlers["main"] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY) PostQuitMessage(7);
        return false;
    };
    HWND main = Top("main");
    HWND edit = Child("edit", main, 101);
    HWND inner = Child("inner", edit, 5);
    ASSERT_NE(inner, nullptr);
    // With the focus on a child, the test can check that the focus is taken away before the first
    // WM_DESTROY arrives.
    SetFocus(edit);
    spy.record.clear();
    host->batches.push_back({Raw(RawEventKind::CloseRequest)});
    EXPECT_EQ(RunLoop(), 7);
    EXPECT_FALSE(host->ranDry);
    // The close request reaches the active top-level window as WM_CLOSE. Destruction then goes
    // from the outside in: "main", its child "edit", and the grandchild "inner", so a parent can
    // still use its children while it handles WM_DESTROY.
    const std::vector<Expected> expected = {
        {"main", WM_CLOSE},
        {"edit", WM_KILLFOCUS, 0, 0, WParamIsWindow, ""},
        {"main", WM_DESTROY},
        {"edit", WM_DESTROY},
        {"inner", WM_DESTROY},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(MessageSequenceTest, OwnedWindowsAreDestroyedWithTheirOwnerAfterItsDestroyMessage) {
    HWND main = Top("main");
    HWND dialog = Top("dialog", {0, 0, 50, 50}, WS_VISIBLE | WS_POPUP, main);
    HWND other = Top("other", {0, 0, 50, 50}, WS_VISIBLE | WS_POPUP);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
    // The dialog has to be active before its owner is destroyed, since the test follows where that
    // activation goes. "other" was created last and would hold it otherwise.
    SetForegroundWindow(dialog);
    bool dialogAliveInDestroy = false;
    spy.handlers["main"] = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        // The handle is checked inside the owner's handler because the dialog is gone by the time
        // DestroyWindow returns.
        if (message == WM_DESTROY) dialogAliveInDestroy = IsWindow(dialog);
        return false;
    };
    spy.record.clear();
    EXPECT_TRUE(DestroyWindow(main));
    // The dialog gets no WM_ACTIVATE for losing the activation; it is only named in the message to
    // "other". It does lose the focus before its own WM_DESTROY.
    const std::vector<Expected> expected = {
        {"main", WM_DESTROY},
        // The dialog's activation goes to a window outside the dying family, never back to its owner.
        {"other", WM_ACTIVATE, WA_ACTIVE, 0, LParamIsWindow, "dialog"},
        {"dialog", WM_KILLFOCUS, 0, 0, WParamIsWindow, "other"},
        {"other", WM_SETFOCUS, 0, 0, WParamIsWindow, "dialog"},
        {"dialog", WM_DESTROY},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
    EXPECT_TRUE(dialogAliveInDestroy);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(MessageSequenceTest, NestedSendsRunInsideTheSenderAndReturnTheirResults) {
    HWND a = Top("a");
    HWND b = Top("b");
    // This handler is entered again while its WM_USER call is still waiting: "b" sends WM_USER + 2
    // back to "a", which simply returns its wParam.
    spy.handlers["a"] = [b](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message == WM_USER) {
            result = SendMessageW(b, WM_USER + 1, wParam + 1, 0) * 10;
            return true;
        }
        if (message == WM_USER + 2) {
            result = static_cast<LRESULT>(wParam);
            return true;
        }
        return false;
    };
    spy.handlers["b"] = [a](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_USER + 1) return false;
        result = SendMessageW(a, WM_USER + 2, wParam + 1, 0) + 1;
        return true;
    };
    spy.record.clear();
    // The wParam grows by one on each send, from 1 to 2 to 3. On the way back "a" returns 3, "b"
    // adds one to make 4, and the outer call multiplies by ten to return 40.
    EXPECT_EQ(SendMessageW(a, WM_USER, 1, 0), (3 + 1) * 10);
    const std::vector<Expected> expected = {
        {"a", WM_USER, 1},
        {"b", WM_USER + 1, 2},
        {"a", WM_USER + 2, 3},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
}

TEST_F(MessageSequenceTest, PostedMessagesWaitForTheLoopInOrderSentOnesDoNot) {
    HWND a = Top("a");
    HWND b = Top("b");
    // Posts and sends alternate on purpose: the send to "b" comes after the first post, yet has to
    // arrive before it.
    spy.handlers["a"] = [a, b](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_USER) return false;
        PostMessageW(b, WM_USER + 10, 1, 2);
        SendMessageW(b, WM_USER + 11, 0, 0);
        PostMessageW(a, WM_USER + 12, 3, 4);
        PostMessageW(nullptr, WM_USER + 13, 0, 0);  // to the thread, not dispatched to any window
        return true;
    };
    spy.record.clear();
    SendMessageW(a, WM_USER, 0, 0);
    // Before the loop runs, only the sent messages have arrived, although three have been posted
    // by then.
    EXPECT_EQ(spy.Mismatch({{"a", WM_USER}, {"b", WM_USER + 11}}), "");
    Pump();
    // The record was not cleared, so the two sent messages still lead it. The posted ones follow
    // in posting order, and the thread message does not appear because it has no window.
    const std::vector<Expected> expected = {
        {"a", WM_USER},
        {"b", WM_USER + 11},
        {"b", WM_USER + 10, 1, 2},
        {"a", WM_USER + 12, 3, 4},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
}

TEST_F(MessageSequenceTest, PostedMessagesForAWindowThatIsGoneAreDropped) {
    HWND a = Top("a");
    HWND b = Top("b");
    PostMessageW(b, WM_USER, 0, 0);
    PostMessageW(a, WM_USER + 1, 0, 0);
    DestroyWindow(b);
    spy.record.clear();
    MSG msg{};
    // The message for "b" was posted first, but it went away with its window, so the first message
    // found is the one for "a", and the queue is empty after it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(msg.message, WM_USER + 1u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageW(b, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageW(b, WM_USER, 0, 0), 0);
}

TEST_F(MessageSequenceTest, QuitComesAfterThePostedMessagesAndCarriesItsCode) {
    HWND a = Top("a");
    PostMessageW(a, WM_USER, 0, 0);
    // The quit is not queued in posting order: it is reported only when no posted message is left.
    // WM_USER + 1, posted after it, is therefore still handled before the loop ends with 42.
    PostQuitMessage(42);
    PostMessageW(a, WM_USER + 1, 0, 0);
    spy.record.clear();
    EXPECT_EQ(RunLoop(), 42);
    EXPECT_EQ(spy.MessagesOf("a"), (std::vector<UINT>{WM_USER, WM_USER + 1}));
    // The quit request is taken once.
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageSequenceTest, FiltersSelectByWindowAndRangeButNeverHoldBackTheQuit) {
    HWND a = Top("a");
    HWND child = Child("child", a, 1);
    HWND b = Top("b");
    PostMessageW(b, WM_USER, 0, 0);
    PostMessageW(child, WM_USER + 5, 0, 0);
    PostMessageW(a, WM_USER + 1, 0, 0);
    MSG msg{};
    // A range of 0 to 0 accepts all messages. The older one for "b" is skipped by the window
    // filter, and PM_NOREMOVE leaves the child's message in place for the GetMessageW call further
    // down.
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, child);  // a window's filter takes its children's messages too
    // With no window filter, the range alone picks the newest of the three messages and leaves the
    // two older ones queued.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    PostQuitMessage(3);
    // The child's message still matches the filter, so it comes before the quit that is already
    // pending.
    EXPECT_EQ(GetMessageW(&msg, a, WM_USER + 5, WM_USER + 5), TRUE);
    EXPECT_EQ(msg.hwnd, child);
    // Nothing matches any more, so WM_QUIT comes through although it lies outside both the range
    // and the window filter. The message for "b" does not delay it, because the filter hides it.
    EXPECT_EQ(GetMessageW(&msg, a, WM_USER + 5, WM_USER + 5), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);  // what the filters held back is still there
    // An invalid window handle gives -1, which is neither the TRUE of a message nor the FALSE of a
    // quit.
    EXPECT_EQ(GetMessageW(&msg, HandleFromValue<HWND>(0x123458), 0, 0), -1);
}

TEST_F(MessageSequenceTest, CopyDataArrivesWithItsRecordAndDefaultProcessingIgnoresIt) {
    HWND running = Top("running");
    COPYDATASTRUCT seen{};
    std::u16string text;
    spy.handlers["running"] = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message != WM_COPYDATA) return false;
        seen = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The text is copied inside the handler because the data belongs to the sender. cbData is
        // in bytes and includes the terminator: ten 2-byte units make 20, and 20 / 2 - 1 gives the
        // 9 characters of the name.
        text.assign(static_cast<const char16_t*>(seen.lpData), seen.cbData / 2 - 1);
        return false;
    };
    std::u16string commandLine = u"file.html";
    COPYDATASTRUCT record{1, static_cast<DWORD>((commandLine.size() + 1) * 2), commandLine.data()};
    // The send is synchronous, so a record and text that are local to the sender live long enough.
    // The handler returns false, so the 0 is the answer of default processing.
    EXPECT_EQ(SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_EQ(seen.dwData, 1u);
    EXPECT_EQ(text, u"file.html");
    EXPECT_TRUE(IsWindow(running));
}

TEST_F(MessageSequenceTest, AnExceptionInAProcedureStopsAtTheMessageBoundary) {
    HWND a = Top("a");
    spy.handlers["a"] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) -> bool {
        // The exception must not reach the sender: the send returns 0, the last error reports the
        // lack of memory, and the window lives on.
        if (message == WM_USER) throw std::bad_alloc();
        return false;
    };
    EXPECT_EQ(SendMessageW(a, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(IsWindow(a));
    spy.handlers["b"] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) -> bool {
        // An int is not derived from std::exception, so this shows that other thrown types are
        // stopped as well. Thrown during WM_CREATE, it makes the creation fail, just as a result
        // of -1 does.
        if (message == WM_CREATE) throw 1;
        return false;
    };
    EXPECT_EQ(Top("b"), nullptr);
}

}  // namespace
}  // namespace test
