// What the default window procedure does with the messages a window leaves to it.
#include "WindowTestSupport.h"

#include "platform/gdi/Framebuffer.h"

namespace test {
namespace {

class DefaultWindowProcTest : public WindowTest {};

TEST_F(DefaultWindowProcTest, KeepsTheWindowText) {
    HWND w = Top("w");
    struct Case {
        const char16_t* set;  // null: a null text pointer
        int capacity;
        std::u16string read;
        int copied;
    };
    // The capacity counts the terminator: 4 leaves room for three characters, and 1 for none. The
    // return value counts only the characters copied.
    const Case cases[] = {
        {u"Quiltpage", 128, u"Quiltpage", 9},
        {u"Quiltpage", 4, u"Qui", 3},  // truncated, always terminated
        {u"Quiltpage", 1, u"", 0},
        {u"", 128, u"", 0},
        {nullptr, 128, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity);
        EXPECT_TRUE(SetWindowTextW(w, c.set));
        WCHAR buffer[128];
        // The filler makes a missing terminator visible: if only "Qui" were written, the string
        // read back would go on with '#' characters instead of ending after three.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(GetWindowTextW(w, buffer, c.capacity), c.copied);
        EXPECT_EQ(std::u16string(buffer), c.read);
        // The length is that of the stored text, whatever the capacity of the last read: with
        // capacity 4 it is still 9. A null pointer sets an empty text, so its length is 0.
        EXPECT_EQ(GetWindowTextLengthW(w), c.set ? static_cast<int>(std::char_traits<char16_t>::length(c.set)) : 0);
    }
    // The text given at creation is there from the start.
    HWND titled = CreateWindowExW(0, SpyClass, u"Title", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  const_cast<char*>("titled"));
    EXPECT_EQ(GetWindowTextLengthW(titled), 5);
}

TEST_F(DefaultWindowProcTest, AnsweringOtherMessagesIsLeftAlone) {
    HWND w = Top("w");
    // These messages have no default action here, so each has to return 0 and leave the window
    // standing.
    for (UINT message : {WM_COPYDATA, WM_NOTIFY, WM_COMMAND, WM_USER, WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(DefWindowProcW(w, message, 1, 0), 0);
        EXPECT_TRUE(IsWindow(w));
    }
}

TEST_F(DefaultWindowProcTest, CloseDestroysTheWindow) {
    HWND w = Top("w");
    HWND child = Child("child", w, 1);
    // The message is sent and not posted, so the window and its child are already gone when the
    // call returns and can be checked without pumping.
    EXPECT_EQ(SendMessageW(w, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    // WM_DESTROY has to be the last message recorded for the window.
    EXPECT_EQ(spy.MessagesOf("w").back(), static_cast<UINT>(WM_DESTROY));
}

TEST_F(DefaultWindowProcTest, PositionChangesBecomeSizeAndMoveMessages) {
    // The border moves the parent's client area to (1, 1) on the screen. This keeps client and
    // screen coordinates apart, so a mix-up of the two would show.
    HWND parent = Top("parent", {0, 0, 200, 200}, WS_VISIBLE | WS_BORDER);
    HWND w = Child("w", parent, 1, {0, 0, 50, 50});
    struct Case {
        RECT to;
        std::vector<Expected> expected;
    };
    // Each case starts from the rectangle the one before it left, so their order matters. The
    // first changes only the size, from 50x50 to 60x40. The second keeps 60x40 (65 - 5 by 47 - 7)
    // and only moves. The third does both, size before move, and the fourth repeats it and must
    // send nothing.
    const Case cases[] = {
        {{0, 0, 60, 40}, {{"w", WM_SIZE, SIZE_RESTORED, MAKELPARAM(60, 40)}}},
        {{5, 7, 65, 47}, {{"w", WM_MOVE, 0, MAKELPARAM(5, 7)}}},  // client coordinates of the parent
        {{1, 2, 11, 12}, {{"w", WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10)}, {"w", WM_MOVE, 0, MAKELPARAM(1, 2)}}},
        {{1, 2, 11, 12}, {}},
    };
    for (const Case& c : cases) {
        spy.record.clear();
        EXPECT_TRUE(MoveWindow(w, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, TRUE));
        EXPECT_EQ(spy.Mismatch(c.expected), "");
        RECT r{};
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, c.to.left + 1);  // screen: inside the parent's one-pixel border
        EXPECT_EQ(r.bottom - r.top, c.to.bottom - c.to.top);
    }
}

TEST_F(DefaultWindowProcTest, ErasesTheBackgroundWithTheClassBrush) {
    WNDCLASSW dark{};
    dark.lpfnWndProc = Spy::Procedure;
    dark.lpszClassName = u"DarkSpy";
    dark.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    ASSERT_NE(RegisterClassW(&dark), 0);
    WNDCLASSW bare = dark;
    bare.lpszClassName = u"BareSpy";
    bare.hbrBackground = nullptr;
    ASSERT_NE(RegisterClassW(&bare), 0);

    HWND w = CreateWindowExW(0, u"DarkSpy", u"", WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr,
                             const_cast<char*>("dark"));
    // UpdateWindow paints at once, so the pixels can be read without running the message loop.
    UpdateWindow(w);
    const device::Framebuffer& screen = device::Screen();
    // The mask drops the top eight bits, so only the color is compared. The window covers columns
    // and rows 10 to 59: (30, 30) lies inside it, (5, 5) above and to the left, and column 60 is
    // the first one past its right edge.
    EXPECT_EQ(screen.Row(30)[30] & 0xFFFFFF, 0x000000u);
    EXPECT_NE(screen.Row(5)[5] & 0xFFFFFF, 0x000000u);
    EXPECT_NE(screen.Row(30)[60] & 0xFFFFFF, 0x000000u);  // right of the window

    HWND b = CreateWindowExW(0, u"BareSpy", u"", WS_VISIBLE, 100, 100, 20, 20, nullptr, nullptr, nullptr,
                             const_cast<char*>("bare"));
    // Starting from TRUE means the check below passes only if the handler has really run and found
    // the erase flag set.
    BOOL erased = TRUE;
    spy.handlers["bare"] = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        erased = !paint.fErase;
        EndPaint(window, &paint);
        return true;
    };
    UpdateWindow(b);
    EXPECT_FALSE(erased);  // no brush: the painter is told to erase for itself
}

TEST_F(DefaultWindowProcTest, RedrawOffHoldsPaintingBackUntilItIsTurnedOn) {
    HWND w = Top("w");
    // The spy leaves paint messages out of its record unless they are taken off its ignored list,
    // and this test has to see them.
    spy.ignored.erase(WM_PAINT);
    // The first paint is done here, so that any later WM_PAINT can come only from the
    // InvalidateRect below.
    UpdateWindow(w);
    spy.record.clear();
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    Pump();
    EXPECT_EQ(spy.MessagesOf("w"), std::vector<UINT>{WM_SETREDRAW});
    EXPECT_TRUE(IsWindowVisible(w));  // unlike hiding it, which would show in the window's state
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    Pump();
    // The record was not cleared in between, so it holds both WM_SETREDRAW messages. The single
    // WM_PAINT after them shows that the invalid area was kept while redrawing was off.
    EXPECT_EQ(spy.MessagesOf("w"), (std::vector<UINT>{WM_SETREDRAW, WM_SETREDRAW, WM_PAINT}));
}

}  // namespace
}  // namespace test
