#include "platform/host/script/ScriptRunner.h"

#include <cstdlib>
#include <thread>

#include "platform/api/user.h"
#include "platform/host/Inspection.h"
#include "platform/host/script/ScriptLineReader.h"
#include "platform/host/script/ScriptQueries.h"

namespace device {

namespace {

// How often the close sequence asks before it gives up on a program that will not end.
constexpr int MaxCloseRequests = 50;
constexpr int MaxDeclinedWaits = 5;
constexpr int MaxQuits = 20;

}  // namespace

ScriptRunner::ScriptRunner(std::unique_ptr<std::istream> script, std::ostream& out, std::ostream& err)
    : script(std::move(script)), out(out), err(err) {}

void ScriptRunner::Fail(const std::string& why) {
    err << "script:" << lineNumber << ": error: " << why << std::endl;
    failed = true;
    closing = true;
    steps.clear();
}

bool ScriptRunner::Sleeping(int timeoutMs) {
    if (!wakeAt) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= *wakeAt) {
        wakeAt.reset();
        return false;
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*wakeAt - now);
    if (timeoutMs >= 0) wait = std::min(wait, std::chrono::milliseconds(timeoutMs));
    std::this_thread::sleep_for(wait);
    if (std::chrono::steady_clock::now() >= *wakeAt) wakeAt.reset();
    return true;  // back to the device, so that what is due meanwhile gets processed
}

void ScriptRunner::Start(const ScriptCommand& command) {
    switch (command.kind) {
        case ScriptCommandKind::Empty: return;
        case ScriptCommandKind::Sleep:
            wakeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(command.numbers[0]);
            return;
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
        default:
            for (ScriptStep& step : InputSteps(command)) steps.push_back(std::move(step));
            return;
    }
    // Only queries get here: output that could not be written must not pass for a result.
    if (!out) Fail("cannot write to standard output");
}

void ScriptRunner::Next(int timeoutMs, std::vector<RawEvent>& events) {
    const std::size_t before = events.size();
    while (events.size() == before) {
        if (Sleeping(timeoutMs)) return;
        if (!steps.empty()) {
            ScriptStep step = std::move(steps.front());
            steps.pop_front();
            if (std::optional<std::string> error = step(events)) Fail(*error);
            continue;
        }
        if (closing) {
            CloseStep(events);
            return;
        }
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
        Start(parsed.command);
    }
}

// The script is over: close what is in front (a box or dialog first, then the main window) until the
// program has ended. A window that stays in front after its close request was handled declined to
// close; the program is then told to quit, and the run counts as failed.
void ScriptRunner::CloseStep(std::vector<RawEvent>& events) {
    HWND front = GetForegroundWindow();
    if (front && !IsWindow(front)) front = nullptr;
    if (front && (front != lastClosed || !IsWindow(lastClosed)) && closeRequests < MaxCloseRequests) {
        lastClosed = front;
        declined = 0;
        ++closeRequests;
        events.push_back(RawEvent{RawEventKind::CloseRequest});
        return;
    }
    if (front && ++declined < MaxDeclinedWaits && closeRequests < MaxCloseRequests) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let pending work finish
        return;
    }
    if (front && quits == 0) {
        err << "script: error: the program did not close its window; telling it to quit" << std::endl;
        failed = true;
    }
    if (++quits > MaxQuits) {
        err << "script: error: the program does not end" << std::endl;
        std::exit(3);
    }
    events.push_back(RawEvent{RawEventKind::Quit});
}

}  // namespace device
