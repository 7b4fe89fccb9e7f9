// Runs the automation script as the device's input: each time the device waits for input with its
// queue empty and its screen composed, the runner carries out script lines until one produces input
// (or time must pass), and hands that input back. When the script ends (or a line fails) it asks the
// program to close, window by window, until it has ended.
#pragma once

#include <chrono>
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
    ScriptRunner(std::unique_ptr<std::istream> script, std::ostream& out, std::ostream& err);

    // The host's WaitForEvents, for the script's part: appends the next command's input to events.
    void Next(int timeoutMs, std::vector<RawEvent>& events);

    // A line could not be carried out (the process then exits with 3).
    bool Failed() const { return failed; }
    // The script could not be read to its end (the process then exits with 2).
    bool Unreadable() const { return unreadable; }

private:
    void Fail(const std::string& why);
    void Start(const ScriptCommand& command);
    void CloseStep(std::vector<RawEvent>& events);
    bool Sleeping(int timeoutMs);

    std::unique_ptr<std::istream> script;
    std::ostream& out;
    std::ostream& err;
    int lineNumber = 0;
    std::deque<ScriptStep> steps;
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    bool failed = false;
    bool unreadable = false;
    bool closing = false;
    HWND lastClosed = nullptr;
    int closeRequests = 0;
    int declined = 0;
    int quits = 0;
};

}  // namespace device
