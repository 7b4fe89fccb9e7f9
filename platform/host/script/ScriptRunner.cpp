#include "platform/host/script/ScriptRunner.h"

#include <poll.h>

#include <cstdlib>

#include "platform/api/user.h"
#include "platform/host/Inspection.h"
#include "platform/host/script/ScriptLineReader.h"
#include "platform/host/script/KeyRepeat.h"
#include "platform/host/script/ScriptQueries.h"

namespace device {

namespace {

// How often the close sequence asks before it gives up on a program that will not end.
constexpr int MaxCloseRequests = 50;
constexpr int MaxDeclinedWaits = 5;
constexpr int MaxQuits = 20;
// How long the close sequence lets a declining program's pending work run before asking again.
constexpr int DeclinedWaitMs = 20;

RawEvent KeyEvent(RawEventKind kind, WORD key, char16_t typed = 0) {
    RawEvent event{kind};
    event.key = key;
    event.ch = typed;
    return event;
}

}  // namespace

ScriptRunner::ScriptRunner(std::unique_ptr<std::istream> script, std::ostream& out, std::ostream& err, int scriptFd)
    : script(std::move(script)), out(out), err(err), scriptFd(scriptFd) {}

namespace {

// Whether a line can be read without waiting for the writer (the end of input counts as ready).
bool LineMayBeReady(std::istream& script, int fd) {
    if (fd < 0 || script.rdbuf()->in_avail() > 0) return true;
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) != 0;
}

}  // namespace

void ScriptRunner::Fail(const std::string& why) {
    err << "script:" << lineNumber << ": error: " << why << std::endl;
    failed = true;
    closing = true;
    steps.clear();
    timed.clear();
    busyUntil = 0;
}

// The press at once, then a repeat after the delay and at each interval while the key is held, as a
// keyboard does; the release when the time is up.
void ScriptRunner::Hold(const KeyChord& chord, std::uint64_t nowMs, int ms) {
    const std::uint64_t release = nowMs + static_cast<std::uint64_t>(ms);
    auto at = [&](std::uint64_t time, RawEvent event) { timed.push_back(TimedEvent{time, event}); };
    if (chord.ctrl) at(nowMs, KeyEvent(RawEventKind::KeyDown, VK_CONTROL));
    if (chord.shift) at(nowMs, KeyEvent(RawEventKind::KeyDown, VK_SHIFT));
    if (chord.alt) at(nowMs, KeyEvent(RawEventKind::KeyDown, VK_MENU));
    at(nowMs, KeyEvent(RawEventKind::KeyDown, chord.key, chord.typed));
    for (std::uint64_t repeat = nowMs + KeyRepeatDelayMs; repeat < release; repeat += KeyRepeatIntervalMs) {
        at(repeat, KeyEvent(RawEventKind::KeyDown, chord.key, chord.typed));
    }
    at(release, KeyEvent(RawEventKind::KeyUp, chord.key));
    if (chord.alt) at(release, KeyEvent(RawEventKind::KeyUp, VK_MENU));
    if (chord.shift) at(release, KeyEvent(RawEventKind::KeyUp, VK_SHIFT));
    if (chord.ctrl) at(release, KeyEvent(RawEventKind::KeyUp, VK_CONTROL));
    busyUntil = release;
}

// Down at the first point, moved to the second, held there for the time given, then lifted.
void ScriptRunner::HeldDrag(const std::vector<int>& n, std::uint64_t nowMs) {
    for (std::optional<std::string> off : {CheckOnScreen(n[0], n[1]), CheckOnScreen(n[2], n[3])}) {
        if (off) return Fail(*off);
    }
    const std::uint64_t lift = nowMs + static_cast<std::uint64_t>(n[4]);
    auto stylus = [](RawEventKind kind, int x, int y) {
        RawEvent event{kind};
        event.x = x;
        event.y = y;
        return event;
    };
    timed.push_back(TimedEvent{nowMs, stylus(RawEventKind::StylusDown, n[0], n[1])});
    timed.push_back(TimedEvent{nowMs, stylus(RawEventKind::StylusMove, n[2], n[3])});
    timed.push_back(TimedEvent{lift, stylus(RawEventKind::StylusUp, n[2], n[3])});
    busyUntil = lift;
}

void ScriptRunner::Start(const ScriptCommand& command, std::uint64_t nowMs) {
    switch (command.kind) {
        case ScriptCommandKind::Empty: return;
        case ScriptCommandKind::Sleep: busyUntil = nowMs + static_cast<std::uint64_t>(command.numbers[0]); return;
        case ScriptCommandKind::Hold: Hold(command.chords[0], nowMs, command.numbers[0]); return;
        case ScriptCommandKind::PrintCaret: out << PrintedCaret() << std::endl; break;
        case ScriptCommandKind::PrintText:
        case ScriptCommandKind::PrintSelection: {
            const std::optional<std::string> printed =
                command.kind == ScriptCommandKind::PrintText ? PrintedDocumentText() : PrintedSelection();
            if (!printed) return Fail("no document window (a control with id 101 in the main window)");
            out << *printed << std::endl;
            break;
        }
        case ScriptCommandKind::PrintLaunches: out << PrintedLaunches() << std::flush; break;
        case ScriptCommandKind::PrintRequests: out << PrintedRequests() << std::flush; break;
        case ScriptCommandKind::Dump: out << DumpWindows() << std::flush; break;
        case ScriptCommandKind::Screenshot: {
            std::string error;
            if (!WriteScreenshot(command.path, error)) Fail("screenshot: " + error);
            return;
        }
        case ScriptCommandKind::Drag:
            if (command.numbers.size() == 5) return HeldDrag(command.numbers, nowMs);
            [[fallthrough]];
        default:
            for (ScriptStep& step : InputSteps(command)) steps.push_back(std::move(step));
            return;
    }
    // Only queries get here: output that could not be written must not pass for a result.
    if (!out) Fail("cannot write to standard output");
}

int ScriptRunner::Next(std::uint64_t nowMs, std::vector<RawEvent>& events) {
    const std::size_t before = events.size();
    while (events.size() == before) {
        if (!timed.empty()) {
            // One moment's events a round, so that each repeat is handled before the next.
            const std::uint64_t moment = timed.front().at;
            if (moment > nowMs) return static_cast<int>(moment - nowMs);
            while (!timed.empty() && timed.front().at == moment) {
                events.push_back(timed.front().event);
                timed.pop_front();
            }
            continue;
        }
        if (busyUntil > nowMs) return static_cast<int>(busyUntil - nowMs);
        if (!steps.empty()) {
            ScriptStep step = std::move(steps.front());
            steps.pop_front();
            if (std::optional<std::string> error = step(events)) Fail(*error);
            continue;
        }
        if (closing) return CloseStep(events);
        awaiting = script && !LineMayBeReady(*script, scriptFd);
        if (awaiting) return -1;
        std::string line;
        const ScriptLineRead read = script ? ReadScriptLine(*script, line) : ScriptLineRead::End;
        if (read == ScriptLineRead::End || read == ScriptLineRead::Unreadable) {
            if (read == ScriptLineRead::Unreadable) {
                err << "script:" << lineNumber + 1 << ": error: cannot read the script" << std::endl;
                failed = unreadable = true;
            }
            closing = true;
            continue;
        }
        ++lineNumber;
        if (read == ScriptLineRead::TooLong) {
            Fail("line too long");
            continue;
        }
        const ScriptParse parsed = ParseScriptLine(line);
        if (!parsed.ok) {
            Fail(parsed.error);
            continue;
        }
        Start(parsed.command, nowMs);
    }
    return 0;
}

// The script is over: close what is in front (a box or dialog first, then the main window) until the
// program has ended. A window that stays in front after its close request was handled declined to
// close; the program is then told to quit, and the run counts as failed.
int ScriptRunner::CloseStep(std::vector<RawEvent>& events) {
    HWND front = GetForegroundWindow();
    if (front && !IsWindow(front)) front = nullptr;
    if (front && (front != lastClosed || !IsWindow(lastClosed)) && closeRequests < MaxCloseRequests) {
        lastClosed = front;
        declined = 0;
        ++closeRequests;
        events.push_back(RawEvent{RawEventKind::CloseRequest});
        return 0;
    }
    if (front && ++declined < MaxDeclinedWaits && closeRequests < MaxCloseRequests) return DeclinedWaitMs;
    if (front && quits == 0) {
        err << "script: error: the program did not close its window; telling it to quit" << std::endl;
        failed = true;
    }
    if (++quits > MaxQuits) {
        err << "script: error: the program does not end" << std::endl;
        std::exit(3);
    }
    events.push_back(RawEvent{RawEventKind::Quit});
    return 0;
}

}  // namespace device
