// The script runner on the real window system: the input each command makes, the queries it
// prints, its errors, and the close sequence at the end, both step by step and through a message loop.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/api/platform.h"
#include "platform/host/script/KeyRepeat.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/script/ScriptRunner.h"
#include "platform/shell/LaunchRecord.h"
#include "platform/user/Window.h"

namespace {

using device::RawEvent;
using device::RawEventKind;
using Kind = RawEventKind;

// A document window: a top-level frame with a text child (id 101) that appends what is typed and
// reports a fixed selection; its frame asks once before closing when `askFirst` is set.
bool askFirst = false;

// The typed text is kept as the window's own text, so the print and dump commands can read back
// what arrived.
LRESULT TextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        WCHAR text[256] = {};
        const int length = GetWindowTextW(window, text, 255);
        text[length] = static_cast<WCHAR>(wParam);
        SetWindowTextW(window, text);
        return 0;
    }
    // The message's parameters are pointers to the start and end of the selection. A return value
    // packs these into 16 bits each, so 70000 can reach the caller only through the pointers.
    if (message == EM_GETSEL) {
        *reinterpret_cast<DWORD*>(wParam) = 1;
        *reinterpret_cast<DWORD*>(lParam) = 70000;  // beyond 16 bits: the full values are printed
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Returning without the default handling leaves the main window open after its first close
// request. The box is owned by that window and put in front, so it is the one to be closed next.
LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && askFirst) {
        // The box uses this same procedure, so the flag must be cleared first; otherwise closing
        // the box would open another one.
        askFirst = false;
        HWND box = CreateWindowExW(0, u"RunnerFrame", u"Sure?", WS_VISIBLE, 40, 40, 100, 60, window, nullptr,
                                   nullptr, nullptr);
        SetForegroundWindow(box);
        return 0;
    }
    // Only a window without an owner ends the loop, so closing the box does not quit the program.
    // The 5 is what RunLoop returns after a normal close.
    if (message == WM_DESTROY && !GetWindow(window, GW_OWNER)) PostQuitMessage(5);
    return DefWindowProcW(window, message, wParam, lParam);
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    // This first host's input source delivers no events, since most tests call the runner's Next
    // themselves; RunLoop puts a host in its place that is fed by the script.
    void SetUp() override {
        device::ResetWindowSystem();
        device::SetCurrentHost(std::make_unique<device::HeadlessHost>([](std::uint64_t, std::vector<RawEvent>&) { return -1; }));
        askFirst = false;
        WNDCLASSW frame{};
        frame.lpfnWndProc = FrameProc;
        frame.lpszClassName = u"RunnerFrame";
        RegisterClassW(&frame);
        WNDCLASSW text{};
        text.lpfnWndProc = TextProc;
        text.lpszClassName = u"RunnerText";
        RegisterClassW(&text);
    }
    // Recorded launches are cleared by a call of their own, so that none shows up in another
    // test's print launches.
    void TearDown() override {
        device::ResetWindowSystem();
        device::ClearRecordedLaunches();
    }

    // The child's position is relative to the frame, so 10,20 in a frame at 0,26 lies at 10,46 on
    // the screen. The quotes in the title make dump escape them.
    HWND MakeDocument() {
        main = CreateWindowExW(0, u"RunnerFrame", u"Main \"one\"", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                               nullptr, nullptr);
        text = CreateWindowExW(0, u"RunnerText", u"", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, main,
                               reinterpret_cast<HMENU>(101), nullptr, nullptr);
        SetForegroundWindow(main);
        // The focus is set last because activating a frame can move the focus to the frame itself,
        // and typed characters have to reach the child.
        SetFocus(text);
        return main;
    }

    // The runner owns the script's stream but writes to the fixture's out and err, which must
    // outlive it.
    std::unique_ptr<device::ScriptRunner> Runner(const std::string& script) {
        return std::make_unique<device::ScriptRunner>(std::make_unique<std::istringstream>(script), out, err);
    }

    // Runs the script as the device's input through a real message loop; returns the loop's exit code.
    int RunLoop(const std::string& script) {
        // Kept in a member, because the host's callback uses it during the loop and the tests ask
        // it for Failed() afterwards.
        runner = Runner(script);
        device::SetCurrentHost(std::make_unique<device::HeadlessHost>(
            [this](std::uint64_t nowMs, std::vector<RawEvent>& events) { return runner->Next(nowMs, events); }));
        MSG msg{};
        // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. After a
        // quit, wParam holds the code passed to PostQuitMessage.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return static_cast<int>(msg.wParam);
    }

    // The clock stands at 0 and the returned wait is dropped, so this suits only scripts whose
    // commands do not depend on time.
    std::vector<RawEvent> NextBatch(device::ScriptRunner& r) {
        std::vector<RawEvent> events;
        r.Next(0, events);
        return events;
    }

    std::ostringstream out;
    std::ostringstream err;
    // Declared after the two streams, so it is destroyed before them.
    std::unique_ptr<device::ScriptRunner> runner;
    HWND main = nullptr;
    HWND text = nullptr;
};

// All five fields are compared, so the ones an event does not use must be 0.
struct Expected {
    Kind kind;
    WORD key;
    char16_t ch;
    int x;
    int y;
};

void ExpectEvents(const std::vector<RawEvent>& events, const std::vector<Expected>& expected) {
    // A fatal failure leaves only this helper, which protects the indexing below; the calling test
    // goes on.
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].key, expected[i].key);
        EXPECT_EQ(events[i].ch, expected[i].ch);
        EXPECT_EQ(events[i].x, expected[i].x);
        EXPECT_EQ(events[i].y, expected[i].y);
    }
}

// Modifiers go down in the order written and come up in reverse, around the key. A character
// travels with the key press alone, and the Ctrl chord has none. The type command sends characters
// without any keys. A drag without a time goes from its start to its end in a single move. The
// comment line makes no batch of its own.
TEST_F(ScriptRunnerTest, EachInputCommandIsOneBatchOfRawEvents) {
    MakeDocument();
    auto r = Runner("# start\nkey ctrl+shift+a b\ntype \\u00e9\\n\ntap 5 6\ndrag 1 2 30 40\nclose\n");
    ExpectEvents(NextBatch(*r), {{Kind::KeyDown, VK_CONTROL, 0, 0, 0},
                                 {Kind::KeyDown, VK_SHIFT, 0, 0, 0},
                                 {Kind::KeyDown, 'A', 0, 0, 0},
                                 {Kind::KeyUp, 'A', 0, 0, 0},
                                 {Kind::KeyUp, VK_SHIFT, 0, 0, 0},
                                 {Kind::KeyUp, VK_CONTROL, 0, 0, 0}});
    ExpectEvents(NextBatch(*r), {{Kind::KeyDown, 'B', u'b', 0, 0}, {Kind::KeyUp, 'B', 0, 0, 0}});
    ExpectEvents(NextBatch(*r), {{Kind::Char, 0, u'\u00e9', 0, 0}, {Kind::Char, 0, u'\n', 0, 0}});
    ExpectEvents(NextBatch(*r), {{Kind::StylusDown, 0, 0, 5, 6}, {Kind::StylusUp, 0, 0, 5, 6}});
    ExpectEvents(NextBatch(*r),
                 {{Kind::StylusDown, 0, 0, 1, 2}, {Kind::StylusMove, 0, 0, 30, 40}, {Kind::StylusUp, 0, 0, 30, 40}});
    ExpectEvents(NextBatch(*r), {{Kind::CloseRequest, 0, 0, 0, 0}});
    EXPECT_FALSE(r->Failed());
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ScriptRunnerTest, AFailedLineEndsTheScriptWithItsLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap 1 1\n\nwarp 9\ntap 2 2\n", "script:3: error: unknown command 'warp'\n"},
        {"tap 1 1\ntap 240 10\n", "script:2: error: point 240,10 is off the screen\n"},
        {"tap 1 1\nclick 4242\n", "script:2: error: no control with id 4242 in the window in front\n"},
        {"tap 1 1\nselect 101 x\n", "script:2: error: control 101 is not a combo box\n"},
        {"tap 1 1\nscreenshot /nonexistent-folder/a.png\n", "script:2: error: screenshot: "},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        // The cases share one error stream, so the message of the case before is emptied out.
        err.str("");
        MakeDocument();
        auto r = Runner(script);
        EXPECT_EQ(NextBatch(*r).size(), 2u);  // the first tap
        EXPECT_FALSE(r->Failed());
        // The failing line's batch is the close sequence's first request, never the next line's tap.
        ExpectEvents(NextBatch(*r), {{Kind::CloseRequest, 0, 0, 0, 0}});
        EXPECT_TRUE(r->Failed());
        // Searching backwards from position 0 tests for a prefix. The screenshot case needs this,
        // since its message continues with a reason that the table leaves out.
        EXPECT_EQ(err.str().rfind(message, 0), 0u) << err.str();
        DestroyWindow(main);
    }
}

// Rectangles are printed as edges in screen coordinates: the frame at 0,26 with size 240 by 268
// ends at 240,294, and the child runs from 10,46 to 110,96. Indentation shows the child's level.
TEST_F(ScriptRunnerTest, QueriesPrintWhatTheWindowsHold) {
    MakeDocument();
    SetWindowTextW(text, u"a\tb\u00e9");
    device::RecordLaunch({u"open", u"\\My Documents\\x.html"});
    auto r = Runner("print text\nprint selection\nprint launches\ndump\ntap 1 1\n");
    EXPECT_EQ(NextBatch(*r).size(), 2u);  // queries need no input: the runner goes on to the tap
    EXPECT_EQ(out.str(),
              "a\\tb\\u00E9\n"
              "1 70000\n"
              "open \\My Documents\\x.html\n"
              "RunnerFrame id=0 \"Main \\\"one\\\"\" 0,26,240,294 visible\n"
              "  RunnerText id=101 \"a\\tb\\u00E9\" 10,46,110,96 visible focus\n");
}

TEST_F(ScriptRunnerTest, OutputThatCannotBeWrittenFailsTheLine) {
    MakeDocument();
    out.setstate(std::ios::badbit);  // as a full disk or a closed pipe leaves it
    auto r = Runner("tap 1 1\ndump\ntap 2 2\n");
    NextBatch(*r);
    ExpectEvents(NextBatch(*r), {{Kind::CloseRequest, 0, 0, 0, 0}});
    EXPECT_TRUE(r->Failed());
    EXPECT_EQ(err.str(), "script:2: error: cannot write to standard output\n");
}

// No window is created here, so the query fails in the very first call.
TEST_F(ScriptRunnerTest, PrintWithoutADocumentFails) {
    auto r = Runner("print text\n");
    NextBatch(*r);
    EXPECT_TRUE(r->Failed());
    EXPECT_NE(err.str().find("script:1: error: no document window"), std::string::npos);
}

// The child covers 10 to 110 across and 46 to 96 down on the screen, which puts its centre at
// 60,71.
TEST_F(ScriptRunnerTest, ClickTapsTheCentreOfTheControlInFront) {
    MakeDocument();
    auto r = Runner("click 101\n");
    ExpectEvents(NextBatch(*r), {{Kind::StylusDown, 0, 0, 60, 71}, {Kind::StylusUp, 0, 0, 60, 71}});
}

// The sleep starts at the time of the call that reaches it: 100 plus 40 ends at 140. A call at 139
// returns the 1 ms still left and adds no events; the one at 140 goes straight on to the tap.
TEST_F(ScriptRunnerTest, SleepWaitsOnTheHostsClock) {
    MakeDocument();
    auto r = Runner("sleep 40\ntap 1 1\n");
    std::vector<RawEvent> events;
    EXPECT_EQ(r->Next(100, events), 40);
    EXPECT_EQ(r->Next(139, events), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(r->Next(140, events), 0);
    EXPECT_EQ(events.size(), 2u);
}

// A held key: the press, a repeat after the delay and then at the rate while held, the release at
// the end; with its modifier around it all. Each moment's events come in a round of their own.
TEST_F(ScriptRunnerTest, HoldPressesRepeatsAndReleasesOnTime) {
    MakeDocument();
    auto r = Runner("hold shift+a 1000\ntap 1 1\n");
    std::uint64_t now = 0;
    std::vector<std::pair<std::uint64_t, RawEvent>> timeline;
    // The clock is advanced by exactly the wait that Next returns, as a host would do, so the
    // timeline is the same in every run. The tap after the hold marks the end, and the bound stops
    // a runner that never gets there.
    for (int rounds = 0; rounds < 100; ++rounds) {
        std::vector<RawEvent> events;
        const int wait = r->Next(now, events);
        for (const RawEvent& e : events) timeline.emplace_back(now, e);
        if (!events.empty() && events.back().kind == Kind::StylusUp) break;
        // A negative wait names no time to continue at, and the cast below would turn it into a
        // huge one.
        ASSERT_GE(wait, 0);
        now += static_cast<std::uint64_t>(wait);
    }
    std::vector<std::uint64_t> presses;
    for (const auto& [at, e] : timeline) {
        if (e.kind == Kind::KeyDown && e.key == 'A') {
            EXPECT_EQ(e.ch, u'A');
            presses.push_back(at);
        }
    }
    // Repeats from 500 to 980 in steps of 40 make 13, plus the first press. The next would fall at
    // 1020, after the release at 1000.
    ASSERT_EQ(presses.size(), 14u);  // the press, then 500, 540, ... 980
    EXPECT_EQ(presses[0], 0u);
    EXPECT_EQ(presses[1], static_cast<std::uint64_t>(device::KeyRepeatDelayMs));
    EXPECT_EQ(presses[2] - presses[1], static_cast<std::uint64_t>(device::KeyRepeatIntervalMs));
    ASSERT_GE(timeline.size(), 4u);
    EXPECT_EQ(timeline.front().second.key, VK_SHIFT);
    const auto& release = timeline[timeline.size() - 4];  // key up, shift up, then the tap's two
    EXPECT_EQ(release.first, 1000u);
    EXPECT_EQ(release.second.kind, Kind::KeyUp);
    EXPECT_EQ(release.second.key, 'A');
}

// The type command's characters arrive directly, while x is a key press that TranslateMessage
// turns into its character. One x in the output shows that it is not typed twice. At the script's
// end the close sequence destroys the frame, whose quit code is the 5.
TEST_F(ScriptRunnerTest, TheScriptRunsThroughTheMessageLoopAndClosesTheProgram) {
    MakeDocument();
    const int code = RunLoop("type hi\nkey x\nprint text\n");
    EXPECT_EQ(out.str(), "hix\n");  // a typing key makes its character through the translation
    EXPECT_EQ(code, 5);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(runner->Failed());
}

// An empty script starts the close sequence at once. The first request brings up the box, the
// second closes it without quitting because it has an owner, and the third closes the main window.
TEST_F(ScriptRunnerTest, TheCloseSequenceClosesWhatComesToTheFrontFirst) {
    MakeDocument();
    askFirst = true;  // the main window answers its first close with a box in front of it
    const int code = RunLoop("");
    EXPECT_EQ(code, 5);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(runner->Failed());
}

// This window swallows WM_CLOSE and posts no quit of its own, so the loop can end only because the
// runner gives up and makes it quit. The exit code is then 0, not the 5 of FrameProc, and the run
// counts as failed.
TEST_F(ScriptRunnerTest, AWindowThatWillNotCloseIsToldToQuitAndTheRunFails) {
    WNDCLASSW stubborn{};
    stubborn.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return message == WM_CLOSE ? 0 : DefWindowProcW(window, message, wParam, lParam);
    };
    stubborn.lpszClassName = u"Stubborn";
    RegisterClassW(&stubborn);
    HWND window = CreateWindowExW(0, u"Stubborn", u"", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(window);
    const int code = RunLoop("");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(runner->Failed());
    EXPECT_NE(err.str().find("did not close"), std::string::npos);
}

}  // namespace
