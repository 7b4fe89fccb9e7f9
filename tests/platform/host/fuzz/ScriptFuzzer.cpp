// libFuzzer entry for the automation script: every line through the line parser, then the script run
// as the device's input against a document window (a frame with an edit control, id 101) through a
// real message loop, closed at the end as a program would be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/api/platform.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/script/ScriptCommand.h"
#include "platform/host/script/ScriptRunner.h"
#include "platform/shell/LaunchRecord.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/Window.h"

namespace {

// Script lines are being bounded by a change under way; a small input keeps the fuzzer off that.
constexpr std::size_t MaxInput = 4096;
constexpr int MaxSleepMs = 20;

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The script as the runner gets it: screenshots (files anywhere) and long sleeps become blank lines,
// so line numbers stay as written.
std::string Runnable(std::string_view input) {
    std::string out;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        const device::ScriptParse parsed = device::ParseScriptLine(line);
        if (!parsed.ok && parsed.error.empty()) std::abort();
        const bool skip = parsed.ok && (parsed.command.kind == device::ScriptCommandKind::Screenshot ||
                                        (parsed.command.kind == device::ScriptCommandKind::Sleep &&
                                         parsed.command.numbers.at(0) > MaxSleepMs));
        if (!skip) out += line;
        out += '\n';
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    const std::string script = Runnable(std::string_view(reinterpret_cast<const char*>(data), size));

    device::ResetWindowSystem();
    device::SetCurrentHost(std::make_unique<device::HeadlessHost>([](std::uint64_t, std::vector<device::RawEvent>&) { return -1; }));
    device::RegisterSystemClasses();
    WNDCLASSW frame{};
    frame.lpfnWndProc = FrameProc;
    frame.lpszClassName = u"FuzzFrame";
    RegisterClassW(&frame);
    HWND main = CreateWindowExW(0, u"FuzzFrame", u"Main", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr,
                                nullptr);
    HWND text = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0, 240,
                                200, main, reinterpret_cast<HMENU>(101), nullptr, nullptr);
    SetForegroundWindow(main);
    SetFocus(text);

    std::ostringstream out;
    std::ostringstream err;
    device::ScriptRunner runner(std::make_unique<std::istringstream>(script), out, err);
    device::SetCurrentHost(std::make_unique<device::HeadlessHost>(
        [&runner](std::uint64_t nowMs, std::vector<device::RawEvent>& events) { return runner.Next(nowMs, events); }));
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    device::ResetWindowSystem();
    device::ClearRecordedLaunches();
    return 0;
}
