#include "platform/host/entry/DeviceMain.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/api/messages.h"
#include "platform/api/resources.h"
#include "platform/host/Inspection.h"
#include "platform/host/Version.h"
#include "platform/host/entry/CloseSignals.h"
#include "platform/host/entry/ClosingHost.h"
#include "platform/host/entry/DescriptorStreamBuffer.h"
#include "platform/host/entry/DeviceArguments.h"
#include "platform/host/entry/WindowHostLoader.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/script/ScriptRunner.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellStartup.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/SystemClasses.h"

namespace device {

namespace {

constexpr int ExitBadOptions = 2;
constexpr int ExitScriptFailed = 3;
constexpr int ExitNoDisplay = 1;
constexpr int ExitPrintFailed = 1;

// Standard input as a stream whose buffer shows what it holds, so that the device can sleep on the
// descriptor while no line has come.
class StandardInputScript : public std::istream {
public:
    StandardInputScript() : std::istream(&buffer), buffer(STDIN_FILENO) {}

private:
    DescriptorStreamBuffer buffer;
};

// Null without a script; null with the reason in error when the file cannot be read.
std::unique_ptr<std::istream> OpenScript(const std::string& path, std::string& error) {
    if (path.empty()) return nullptr;
    if (path == "-") return std::make_unique<StandardInputScript>();
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read script '" + path + "': it is a folder";
        return nullptr;
    }
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        error = "cannot read script '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

// A text asked for that cannot be written (a full disk, a closed pipe) is a failure, not silence.
int PrintOrFail(const std::string& text, const char* what) {
    std::cout << text << std::flush;
    if (std::cout) return 0;
    std::cerr << "quiltpage: cannot write " << what << " to standard output" << std::endl;
    return ExitPrintFailed;
}

}  // namespace

int DeviceMain(int argc, char** argv, ProgramEntry entry, const ResourceModuleData& resources) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    DeviceArguments parsed = ParseDeviceArguments(arguments);
    switch (parsed.action) {
        case DeviceArguments::Action::Bad:
            std::cerr << "quiltpage: " << parsed.error << std::endl;
            return ExitBadOptions;
        case DeviceArguments::Action::Help: return PrintOrFail(DeviceUsage(), "the help");
        case DeviceArguments::Action::Version:
            return PrintOrFail(std::string("quiltpage ") + Version + "\n", "the version");
        case DeviceArguments::Action::Run: break;
    }
    Options() = parsed.options;
    // A reader that goes away must show as a failed write, not end the program before it saved.
    std::signal(SIGPIPE, SIG_IGN);
    // Before the window host starts, which then leaves these signals to us.
    InstallCloseSignals();

    std::string error;
    std::unique_ptr<std::istream> script = OpenScript(Options().scriptPath, error);
    if (!error.empty()) {
        std::cerr << "quiltpage: " << error << std::endl;
        return ExitBadOptions;
    }
    // Headless, the script is the only input (an empty one when none is given); the window host
    // without a script takes its input from the person at the desktop.
    std::shared_ptr<ScriptRunner> runner;
    const int scriptFd = Options().scriptPath == "-" ? STDIN_FILENO : -1;
    if (script || Options().headless) {
        runner = std::make_shared<ScriptRunner>(std::move(script), std::cout, std::cerr, scriptFd);
    }
    // Only a script can print what other instances asked of this one.
    if (runner) KeepInstanceRequestLog();
    ScriptedInput input;
    if (runner) {
        input = [scriptRunner = runner.get()](std::uint64_t nowMs, std::vector<RawEvent>& events) {
            return scriptRunner->Next(nowMs, events);
        };
    }
    if (Options().headless) {
        SetCurrentHost(std::make_unique<ClosingHost>(std::make_unique<HeadlessHost>(std::move(input))));
    } else {
        std::unique_ptr<Host> window = LoadWindowHost(Options().zoom, std::move(input), error);
        if (!window) {
            std::cerr << "quiltpage: " << error << std::endl;
            return ExitNoDisplay;
        }
        SetCurrentHost(std::make_unique<ClosingHost>(std::move(window)));
    }

    RegisterSystemClasses();
    StartShell();
    if (runner) {
        // Weak: the hook outlives this run, the runner does not.
        AddIdleHook([] {}, [weak = std::weak_ptr<ScriptRunner>(runner)](std::vector<int>& fds) {
            const std::shared_ptr<ScriptRunner> scriptRunner = weak.lock();
            if (scriptRunner && scriptRunner->AwaitedDescriptor() >= 0) fds.push_back(scriptRunner->AwaitedDescriptor());
        });
    }
    SetMenuBarCreationFault(Options().failMenuBar);
    HINSTANCE instance = RegisterResourceModule(resources);
    std::u16string commandLine = parsed.programCommandLine;
    const int result = entry(instance, nullptr, commandLine.data(), SW_SHOWNORMAL);
    const bool scriptFailed = runner && runner->Failed();
    const bool scriptUnreadable = runner && runner->Unreadable();
    std::cout.flush();
    ResetShell();
    SetCurrentHost(nullptr);
    if (scriptUnreadable) return ExitBadOptions;
    return scriptFailed ? ExitScriptFailed : result;
}

}  // namespace device
