// Timers: when WM_TIMER is made against posted messages and input, coalescing, killing from inside
// the handler, timers of destroyed windows, timer procedures, and how long the loop sleeps.
#include "tests/platform/user/WindowTestSupport.h"

#include "platform/user/Timers.h"

namespace {

using namespace test;
using device::RawEventKind;

class TimerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = Top("w");
        Pump();
        spy.record.clear();
    }
    HWND w = nullptr;
};

// Due timers wait behind everything posted and every input event, and a timer that missed several
// intervals gives one message; the older of two timers due at once goes first.
TEST_F(TimerTest, TimerMessagesComeLastAndCoalesce) {
    ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    ASSERT_EQ(SetTimer(w, 8, 100, nullptr), 8u);
    host->now += 350;
    PostMessageW(w, WM_USER, 1, 0);
    device::DeliverRawEvent(Key(RawEventKind::KeyDown, 'A'));
    PostMessageW(w, WM_USER, 2, 0);
    Pump();
    const std::vector<Expected> expected = {
        {"w", WM_USER, 1, 0},
        {"w", WM_USER, 2, 0},
        {"w", WM_KEYDOWN, 'A', 0, AnyLParam},
        {"w", WM_TIMER, 7, 0},
        {"w", WM_TIMER, 8, 0},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");

    // The next interval counts from when the message was taken.
    spy.record.clear();
    host->now += 99;
    Pump();
    EXPECT_TRUE(spy.record.empty()) << spy.Dump();
    host->now += 1;
    Pump();
    EXPECT_EQ(spy.MessagesOf("w"), (std::vector<UINT>{WM_TIMER, WM_TIMER}));
}

TEST_F(TimerTest, SettingAgainRestartsAndAFilterKeepsOtherTimersWaiting) {
    HWND other = Top("other");
    SetTimer(w, 1, 100, nullptr);
    SetTimer(other, 1, 100, nullptr);
    host->now += 60;
    SetTimer(w, 1, 100, nullptr);  // w's interval starts over
    host->now += 40;
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, w, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, other);
    ASSERT_TRUE(PeekMessageW(&msg, other, WM_TIMER, WM_TIMER, PM_REMOVE));  // the peek without removal left it
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
    host->now += 60;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
}

TEST_F(TimerTest, KillTimerInsideItsOwnMessageStopsIt) {
    int fired = 0;
    BOOL killedAgain = TRUE;
    spy.handlers["w"] = [&](HWND window, UINT message, WPARAM id, LPARAM, LRESULT&) {
        if (message != WM_TIMER) return false;
        ++fired;
        EXPECT_TRUE(KillTimer(window, id));
        killedAgain = KillTimer(window, id);
        return true;
    };
    SetTimer(w, 3, 50, nullptr);
    for (int i = 0; i < 4; ++i) {
        host->now += 50;
        Pump();
    }
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(killedAgain);
    EXPECT_EQ(device::MillisecondsToNextTimer(), -1);
}

TEST_F(TimerTest, ADestroyedWindowTakesItsTimersAlong) {
    HWND child = Child("child", w, 5);
    SetTimer(w, 1, 20, nullptr);
    SetTimer(child, 2, 20, nullptr);
    DestroyWindow(w);
    host->now += 100;
    spy.record.clear();
    Pump();
    EXPECT_TRUE(spy.record.empty()) << spy.Dump();
    EXPECT_EQ(device::MillisecondsToNextTimer(), -1);
    SetLastError(0);
    EXPECT_EQ(SetTimer(w, 1, 20, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(KillTimer(child, 2));
}

std::vector<std::pair<HWND, UINT_PTR>> procedureCalls;
void RecordCall(HWND window, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    procedureCalls.emplace_back(window, id);
}

// A timer procedure runs from DispatchMessage; a WM_TIMER posted with a made-up procedure runs no code
// but reaches the window like any message.
TEST_F(TimerTest, ProceduresRunOnlyForTheirOwnTimers) {
    procedureCalls.clear();
    const UINT_PTR thread = SetTimer(nullptr, 0, 30, RecordCall);
    ASSERT_NE(thread, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 30, RecordCall), thread);
    KillTimer(nullptr, SetTimer(nullptr, 0, 30, nullptr));
    SetTimer(w, 9, 30, RecordCall);
    host->now += 30;
    PostMessageW(w, WM_TIMER, 9, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&RecordCall) + 1));
    Pump();
    ASSERT_EQ(procedureCalls.size(), 3u);
    EXPECT_EQ(procedureCalls[0], std::make_pair(static_cast<HWND>(nullptr), thread));
    EXPECT_EQ(procedureCalls[2], std::make_pair(w, UINT_PTR{9}));
    // The forged message reached the window; the real one went to the procedure.
    EXPECT_EQ(spy.MessagesOf("w"), std::vector<UINT>{WM_TIMER});
}

// The loop sleeps until the next timer and no longer; without timers, until input comes.
TEST_F(TimerTest, TheLoopSleepsUntilTheNextTimer) {
    SetTimer(w, 1, 250, nullptr);
    SetTimer(w, 2, 1, nullptr);  // held to the minimum interval
    int ticks = 0;
    spy.handlers["w"] = [&](HWND window, UINT message, WPARAM id, LPARAM, LRESULT&) {
        if (message != WM_TIMER) return false;
        if (id == 2) KillTimer(window, 2);
        if (id == 1 && ++ticks == 2) PostQuitMessage(4);
        return true;
    };
    const std::uint64_t start = host->now;
    EXPECT_EQ(RunLoop(), 4);
    EXPECT_EQ(host->now - start, 500u);
    EXPECT_EQ(host->waits, 3);  // at 10 (timer 2), 250 and 500
    EXPECT_FALSE(host->ranDry);
    KillTimer(w, 1);
    host->batches.push_back({Raw(RawEventKind::Quit)});
    RunLoop();
    EXPECT_EQ(host->lastTimeout, -1);
}

// A loop filtered to one window sleeps through another window's due timer instead of spinning on it.
TEST_F(TimerTest, AFilteredLoopDoesNotWakeForOtherWindowsTimers) {
    HWND other = Top("other");
    SetTimer(other, 1, 10, nullptr);
    SetTimer(w, 2, 300, nullptr);
    host->now += 10;  // other's timer is due, and stays so while the loop below takes only w's
    MSG msg{};
    ASSERT_EQ(GetMessageW(&msg, w, 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(host->waits, 1);
    EXPECT_EQ(host->lastTimeout, 290);
}

// A timer whose handler draws nothing costs no frame: the screen is presented only once drawn on.
TEST_F(TimerTest, AnIdleTimerPresentsNoFrames) {
    bool draw = false;
    spy.handlers["w"] = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_TIMER) return false;
        if (draw) InvalidateRect(window, nullptr, TRUE);
        return true;
    };
    SetTimer(w, 1, 100, nullptr);
    RunLoop();  // sleeps through a thousand timers until the host runs dry
    const int idlePresents = host->presents;
    draw = true;
    host->timerSleeps = PlaybackHost::MaxTimerSleeps - 3;
    RunLoop();
    EXPECT_LE(idlePresents, 1);  // the first composition only
    EXPECT_GE(host->presents - idlePresents, 3);
}

}  // namespace
