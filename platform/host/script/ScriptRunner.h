// Runs the automation script as the device's input: each time the device waits for input with its
// queue empty and its screen composed, the runner carries out script lines until one produces input
// (or time must pass, which the host then lets pass), and hands that input back. When the script ends (or a line fails) it asks the
// program to close, window by window, until it has ended.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/script/ScriptActions.h"
#include "platform/host/script/ScriptCommand.h"

namespace device {

class ScriptRunner {
public:
    // scriptFd: the descriptor the script is read from when reading may block (a pipe, a terminal),
    // buffered so that the script's stream buffer shows what it holds; -1 for a file.
    ScriptRunner(std::unique_ptr<std::istream> script, std::ostream& out, std::ostream& err, int scriptFd = -1);

    // The script's descriptor while the runner waits for its next line to arrive, else -1: the
    // device sleeps on it with its other input.
    int AwaitedDescriptor() const { return awaiting ? scriptFd : -1; }

    // The host's WaitForEvents, for the script's part (a ScriptedInput): appends the next command's
    // input to events and returns 0, or returns how long to wait first (sleep, hold; -1 while the
    // next line has not arrived).
    int Next(std::uint64_t nowMs, std::vector<RawEvent>& events);

    // A line could not be carried out (the process then exits with 3).
    bool Failed() const { return failed; }
    // The script could not be read to its end (the process then exits with 2).
    bool Unreadable() const { return unreadable; }

private:
    void Fail(const std::string& why);
    void Start(const ScriptCommand& command, std::uint64_t nowMs);
    void Hold(const KeyChord& chord, std::uint64_t nowMs, int ms);
    void HeldDrag(const std::vector<int>& numbers, std::uint64_t nowMs);
    int CloseStep(std::vector<RawEvent>& events);

    std::unique_ptr<std::istream> script;
    std::ostream& out;
    std::ostream& err;
    int scriptFd = -1;
    bool awaiting = false;
    int lineNumber = 0;
    std::deque<ScriptStep> steps;
    struct TimedEvent {
        std::uint64_t at;
        RawEvent event;
    };
    std::deque<TimedEvent> timed;  // a held key's presses, repeats and release, in time order
    std::uint64_t busyUntil = 0;   // sleep and hold: no line runs before this
    bool failed = false;
    bool unreadable = false;
    bool closing = false;
    HWND lastClosed = nullptr;
    int closeRequests = 0;
    int declined = 0;
    int quits = 0;
};

}  // namespace device
