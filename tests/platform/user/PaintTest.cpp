// Invalidation and painting: paint messages come when the queue is empty, back to front, once per
// window, for the union of what was invalidated.
#include "WindowTestSupport.h"

namespace test {
namespace {

using device::RawEventKind;

// Checks when windows are asked to paint, in what order and for which area. Paints installs
// handlers by window name that note the rectangle BeginPaint reports, while the spy's record shows
// the order in which WM_PAINT arrived. Where creation would blur the result, a test calls Settle
// first, so that only its own next step is measured. Two tests run the whole loop against a
// scripted host and count its waits.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PaintTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // PaintOrder picks WM_PAINT out of spy.record, so the spy must not leave that message out
        // here.
        spy.ignored.erase(WM_PAINT);
    }
    // Every window named here paints with BeginPaint and remembers the area it was given.
    void Paints(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            spy.handlers[name] = [this, name](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
                if (message != WM_PAINT) return false;
                PAINTSTRUCT paint{};
                // BeginPaint also validates the window. Without that the area would stay invalid
                // and WM_PAINT would come again.
                BeginPaint(window, &paint);
                areas[name].push_back(paint.rcPaint);
                EndPaint(window, &paint);
                return true;
            };
        }
    }
    // Repeats are kept, so comparing the result with a list checks the order and also that no
    // window painted twice.
    std::vector<std::string> PaintOrder() const {
        std::vector<std::string> order;
        for (const auto& r : spy.record) {
            if (r.message == WM_PAINT) order.push_back(r.window);
        }
        return order;
    }
    void Settle() {
        // Pumping has to come first: after a clear, paints still pending from creation would land
        // in the fresh record.
        Pump();
        spy.record.clear();
        areas.clear();
    }

    // One rectangle per WM_PAINT, oldest first. Looking up a name that never painted adds an empty
    // list.
    std::map<std::string, std::vector<RECT>> areas;
};

TEST_F(PaintTest, WindowsPaintBackToFrontEachOnceAfterTheQueueIsEmpty) {
    Paints({"back", "child", "front"});
    HWND back = Top("back", {0, 0, 200, 200});
    Child("child", back, 1, {10, 10, 60, 60});
    HWND front = Top("front", {50, 50, 150, 150});
    PostMessageW(back, WM_USER, 0, 0);
    PostMessageW(front, WM_USER, 0, 0);
    // The posted messages are still queued and not yet recorded, so this drops only what came
    // during creation.
    spy.record.clear();
    Pump();
    std::vector<std::string> seen;
    for (const auto& r : spy.record) {
        if (r.message == WM_PAINT || r.message == WM_USER) seen.push_back(r.window + (r.message == WM_USER ? ":user" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"back:user", "front:user", "back", "child", "front"}));
    Settle();
    Pump();
    EXPECT_TRUE(PaintOrder().empty());  // nothing is invalid any more
}

TEST_F(PaintTest, ThePaintAreaIsTheUnionOfTheInvalidatedRectanglesWithinTheClientArea) {
    Paints({"w"});
    HWND w = Top("w", {0, 0, 100, 100}, WS_VISIBLE | WS_BORDER);
    Settle();
    // The first case gives the bounding box of two separate rectangles: left and top 0 from one,
    // right 30 and bottom 40 from the other. In the second, a window 100 wide loses one pixel on
    // each side, so 200 is cut to 98.
    struct Case {
        std::vector<RECT> invalidated;
        RECT painted;
    };
    const Case cases[] = {
        {{{0, 0, 10, 10}, {20, 20, 30, 40}}, {0, 0, 30, 40}},
        {{{90, 90, 200, 200}}, {90, 90, 98, 98}},  // clipped to the client area inside the border
        {{{-5, 10, 5, 20}}, {0, 10, 5, 20}},
    };
    for (const Case& c : cases) {
        for (const RECT& r : c.invalidated) InvalidateRect(w, &r, TRUE);
        RECT update{};
        // FALSE only asks: the area stays invalid, so the Pump below still has something to paint.
        EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
        EXPECT_TRUE(update == c.painted);
        Pump();
        ASSERT_EQ(areas["w"].size(), 1u);
        EXPECT_TRUE(areas["w"][0] == c.painted);
        areas.clear();
    }
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(PaintTest, ValidatedHiddenAndZeroSizedWindowsAreNotPainted) {
    Paints({"valid", "hidden", "empty"});
    HWND valid = Top("valid", {0, 0, 50, 50});
    HWND hidden = Top("hidden", {0, 0, 50, 50}, 0);
    HWND empty = Top("empty", {0, 0, 0, 0});
    Settle();
    InvalidateRect(valid, nullptr, TRUE);
    InvalidateRect(hidden, nullptr, TRUE);
    InvalidateRect(empty, nullptr, TRUE);
    // Takes the whole area back before the pump. WM_PAINT depends on what is invalid when the
    // queue runs empty, not on the earlier InvalidateRect.
    ValidateRect(valid, nullptr);
    Pump();
    EXPECT_TRUE(PaintOrder().empty());
}

TEST_F(PaintTest, MovingAWindowRepaintsWhatItUncovered) {
    Paints({"below", "above"});
    Top("below", {0, 0, 200, 200});
    HWND above = Top("above", {20, 30, 70, 80});
    Settle();
    // Same size, new place: {20, 30, 70, 80} becomes {100, 100, 150, 150}. The window below owes
    // only the vacated square.
    MoveWindow(above, 100, 100, 50, 50, TRUE);
    Pump();
    EXPECT_EQ(PaintOrder(), (std::vector<std::string>{"below", "above"}));
    ASSERT_EQ(areas["below"].size(), 1u);
    EXPECT_TRUE(areas["below"][0] == (RECT{20, 30, 70, 80}));
    Settle();
    DestroyWindow(above);
    Pump();
    ASSERT_EQ(areas["below"].size(), 1u);
    EXPECT_TRUE(areas["below"][0] == (RECT{100, 100, 150, 150}));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceWithoutTheLoop) {
    Paints({"w", "child"});
    HWND w = Top("w", {0, 0, 100, 100});
    Child("child", w, 1, {0, 0, 10, 10});
    // No Pump here: UpdateWindow sends nothing to a window without an invalid area, so creation's
    // must still be pending.
    spy.record.clear();
    UpdateWindow(w);
    EXPECT_EQ(PaintOrder(), (std::vector<std::string>{"w", "child"}));
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The start of the program: children made while their window was hidden, the window shrunk for a
// bar (which exposes the desktop) and UpdateWindow, all before the first pass.
TEST_F(PaintTest, WhatUpdateWindowDrewStaysInFrontOfTheDesktopAndShowingDrawsTheChildren) {
    Paints({"w", "child"});
    HWND w = Top("w", {0, 0, 100, 100}, 0);
    Child("child", w, 1, {0, 0, 100, 40});
    Settle();
    ShowWindow(w, SW_SHOW);
    // The height goes from 100 to 60, which uncovers the desktop between 60 and 100.
    MoveWindow(w, 0, 0, 100, 60, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(PaintOrder(), (std::vector<std::string>{"w", "child"}));
    spy.record.clear();
    Pump();
    // The desktop behind them is filled in the pass; both are drawn over it again.
    EXPECT_EQ(PaintOrder(), (std::vector<std::string>{"w", "child"}));
    Settle();
    Pump();
    EXPECT_TRUE(PaintOrder().empty());
}

TEST_F(PaintTest, TheLoopPaintsAndPresentsBeforeItWaitsForTheHost) {
    Paints({"w"});
    HWND w = Top("w");
    std::vector<int> waitsAtPaint;
    // Replaces the handler from Paints to note how often the host had waited by the time of the
    // paint.
    spy.handlers["w"] = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_PAINT) {
            waitsAtPaint.push_back(host->waits);
            ValidateRect(window, nullptr);
            return true;
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return false;
    };
    // Each wait hands over one batch: first the key, then the close request, which leads to
    // WM_DESTROY and quit code 0. Hence two waits.
    host->batches.push_back({Key(RawEventKind::KeyDown, 'A', u'a')});
    host->batches.push_back({Raw(RawEventKind::CloseRequest)});
    int presentsBefore = host->presents;
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_FALSE(host->ranDry);
    EXPECT_EQ(host->waits, 2);
    EXPECT_EQ(host->presents - presentsBefore, 1);  // the key drew nothing: no second frame
    EXPECT_EQ(waitsAtPaint, std::vector<int>{0});   // painted once, before the first wait
    EXPECT_EQ(host->lastTimeout, -1);
    EXPECT_FALSE(IsWindow(w));
}

// A hook's descriptors join the wait instead of a time-out: an idle loop sleeps.
TEST_F(PaintTest, IdleHooksRunBeforeTheLoopWaitsOnTheirDescriptors) {
    HWND w = Top("w");
    int hookRuns = 0;
    device::AddIdleHook(
        [&] {
            // After the first run the loop is idle and waits. The empty batch wakes it, and the
            // second run posts WM_CLOSE: two runs, one wait.
            if (++hookRuns == 2) PostMessageW(w, WM_CLOSE, 0, 0);
        },
        [](std::vector<int>& fds) { fds.push_back(7); });
    spy.handlers["w"] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY) PostQuitMessage(5);
        return false;
    };
    host->batches.push_back({});
    EXPECT_EQ(RunLoop(), 5);
    EXPECT_EQ(hookRuns, 2);
    EXPECT_EQ(host->waits, 1);
    EXPECT_EQ(host->lastTimeout, -1);
    EXPECT_EQ(host->lastReadable, std::vector<int>{7});
}

TEST_F(PaintTest, APaintHandlerThatRunsALoopDoesNotStartANestedPaintPass) {
    HWND a = Top("a", {0, 0, 50, 50});
    HWND b = Top("b", {100, 100, 150, 150});
    int depth = 0;
    int deepest = 0;
    auto nested = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_PAINT) return false;
        // Counts handlers running inside one another. The peek comes before ValidateRect, while
        // this window is still invalid, so a nested pass would enter here again and raise deepest
        // to 2.
        deepest = std::max(deepest, ++depth);
        MSG msg{};
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // as a message box from inside paint would
        ValidateRect(window, nullptr);
        --depth;
        return true;
    };
    spy.handlers["a"] = nested;
    spy.handlers["b"] = nested;
    spy.record.clear();
    Pump();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(PaintOrder(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(IsWindow(a) && IsWindow(b));
}

}  // namespace
}  // namespace test
