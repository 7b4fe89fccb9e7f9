// Opening documents on the host: desktop-entry command lines, the browser for web pages, and the
// headless record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/api/platform.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/shell/DocumentLauncher.h"
#include "platform/shell/HostProcess.h"
#include "platform/shell/LaunchRecord.h"

namespace {

using Strings = std::vector<std::string>;

// A temporary directory that goes with the object, including the scripts and logs written in it. A
// test should have its log before the object goes out of scope, since a recorder still at work
// would lose its files.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/qp-launch-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Stands in for the process environment, so the browser and search path of the machine running the
// tests do not affect the outcome. The map is copied into the lookup and outlives the call.
device::EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

// A program that writes each argument it got on a line of its own into `log`.
void WriteRecorder(const std::string& program, const std::string& log) {
    // The script writes to a .part file and renames it when done. The rename happens within one
    // directory and so in one step, which means a reader that sees the log finds it complete.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log << ".part'\nmv '"
                           << log << ".part' '" << log << "'\n";
    ::chmod(program.c_str(), 0755);
}

// The launched program runs on its own, so its log is polled for up to ten seconds. If it never
// appears the result is an empty list and the caller's comparison fails instead of hanging.
Strings WaitForLines(const std::string& log) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Strings lines;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The file is always one argument, whatever its name holds. It replaces the first file code, is
// appended when there is none, and a second code is dropped; %% becomes a percent sign, %i, %c and
// %k vanish, and a quoted empty word is kept. An open quote or a blank line gives no command at
// all.
TEST(DesktopEntries, ExecLinesBecomeArgumentsWithTheFileInPlace) {
    const std::string file = "/home/u/My Page;rm -rf.html";
    struct Case {
        const char* exec;
        std::optional<Strings> expected;
    } cases[] = {
        {"browser %u", Strings{"browser", file}},
        {"browser --new-window %U --flag", Strings{"browser", "--new-window", file, "--flag"}},
        {"browser", Strings{"browser", file}},
        {"\"/opt/My Browser/run\" %f", Strings{"/opt/My Browser/run", file}},
        {"run 100%% %i %c %k", Strings{"run", "100%", file}},
        {"run \"\" %f", Strings{"run", "", file}},
        {"run %f %f", Strings{"run", file}},
        {"run \"unterminated %f", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(device::DesktopExecArguments(c.exec, file), c.expected);
    }
    // An Exec line in another group is passed over, and the spaces around the value are trimmed.
    EXPECT_EQ(device::DesktopEntryExec("[Other]\nExec=no\n[Desktop Entry]\nName=B\nExec = b %u \n"),
              std::optional<std::string>("b %u"));
    EXPECT_EQ(device::DesktopEntryExec("[Desktop Entry]\nName=B\n"), std::nullopt);
    // The letter case of the extension does not matter, and a dot in a directory name does not
    // make its content a web page.
    EXPECT_EQ(device::KindOfDocument("/x/Page.HTM"), device::DocumentKind::WebPage);
    EXPECT_EQ(device::KindOfDocument("/x.html/notes"), device::DocumentKind::Other);
}

// Unlike an Exec line, %s is replaced inside a word and as often as it occurs. In %%s the doubled
// sign is taken first, leaving a literal %s, so that entry still counts as having no place for the
// page and gets it appended.
TEST(BrowserVariable, EachEntryBecomesArgumentsWithThePathAsOneWord) {
    const std::string page = "/home/u/My Page;$(x).html";
    struct Case {
        const char* entry;
        std::optional<Strings> expected;
    } cases[] = {
        {"browser", Strings{"browser", page}},
        {"browser --new-window %s --raise", Strings{"browser", "--new-window", page, "--raise"}},
        {"remote openURL(%s,new-window)", Strings{"remote", "openURL(" + page + ",new-window)"}},
        {"  \"/opt/My Browser/run\"\t'-x y' %s", Strings{"/opt/My Browser/run", "-x y", page}},
        {"run 100%% %%s", Strings{"run", "100%", "%s", page}},
        {"run %s %s", Strings{"run", page, page}},
        {"run a\\ b \"q\\\"\"", Strings{"run", "a b", "q\"", page}},
        {"run 'open", std::nullopt},
        {"run \"open", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(device::BrowserEntryArguments(c.entry, page), c.expected);
    }
}

TEST(DocumentLauncher, BrowserEntriesAreTriedInTurnWithTheirArguments) {
    Scratch scratch;
    const std::string browser = scratch / "browser";
    const std::string log = scratch / "args";
    WriteRecorder(browser, log);
    const std::string page = scratch / "my page.html";
    // Three entries separated by colons: a program that does not exist, an empty one, and the
    // recorder. The first two must be passed over, and the PATH leads nowhere, so no other program
    // can answer in their place.
    const auto environment = Environment({{"BROWSER", scratch / "missing" + "::" + browser + " --tab %s"},
                                          {"PATH", scratch / "nothing"}});
    EXPECT_TRUE(device::OpenDocumentOnHost(page, environment));
    EXPECT_EQ(WaitForLines(log), (Strings{"--tab", page}));
}

TEST(DocumentLauncher, AWebPageGoesToBrowserAsOneArgumentWithoutAShell) {
    Scratch scratch;
    const std::string browser = scratch / "browser";
    const std::string log = scratch / "args";
    WriteRecorder(browser, log);
    // The name holds a space, a semicolon and a command substitution. A shell would split or run
    // it; the recorder has to report it as a single unchanged line.
    const std::string page = scratch / "a page; $(touch pwned).html";
    EXPECT_TRUE(device::OpenDocumentOnHost(page, Environment({{"BROWSER", browser + ":other"}, {"PATH", "/bin"}})));
    EXPECT_EQ(WaitForLines(log), Strings{page});
    EXPECT_FALSE(std::filesystem::exists(scratch / "pwned"));
}

// A name that begins with a dash would be read as an option by the opener, so it is passed on as
// ./-x.txt. With nothing on the PATH the call reports failure.
TEST(DocumentLauncher, FallsBackToTheDesktopOpenerAndGuardsNamesThatLookLikeOptions) {
    Scratch scratch;
    std::filesystem::create_directory(scratch / "bin");
    WriteRecorder(scratch / "bin/xdg-open", scratch / "args");
    const auto environment = Environment({{"PATH", scratch / "bin"}, {"HOME", scratch.path}});
    // No $BROWSER and no default browser to be found: the opener gets it.
    EXPECT_TRUE(device::OpenDocumentOnHost("-x.txt", environment));
    EXPECT_EQ(WaitForLines(scratch / "args"), Strings{"./-x.txt"});
    EXPECT_FALSE(device::OpenDocumentOnHost("/a.txt", Environment({{"PATH", scratch / "nothing"}})));
    // A program that cannot be started is reported to the caller even though the child would be
    // detached.
    EXPECT_FALSE(device::StartDetached({scratch / "missing"}, environment));
    EXPECT_EQ(device::ResolveProgram("xdg-open", environment), scratch / "bin/xdg-open");
}

TEST(ShellExecute, HeadlessRecordsTheOpenRequestAndRefusesOtherVerbs) {
    // The options and the recorded launches are shared by the whole process, so they are reset
    // before the test and again at its end.
    device::Options() = device::DeviceOptions{};
    device::Options().headless = true;
    device::ClearRecordedLaunches();
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof(info);
    info.lpFile = u"\\tmp\\Default1.html";
    // No verb was set, and this still counts as open.
    EXPECT_TRUE(ShellExecuteEx(&info));
    info.lpVerb = u"Open";
    EXPECT_TRUE(ShellExecuteEx(&info));
    info.lpVerb = u"print";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
    // The verb is compared as a whole word without regard to case: Open passes above, while openx,
    // which only begins with it, is refused.
    info.lpVerb = u"openx";
    EXPECT_FALSE(ShellExecuteEx(&info));
    // The verb goes back to the accepted default so that the wrong size is the only reason left to
    // refuse.
    info.lpVerb = nullptr;
    info.cbSize = 12;
    EXPECT_FALSE(ShellExecuteEx(&info));
    // Of the five requests only the two accepted ones are on record; refused ones leave no trace.
    ASSERT_EQ(device::RecordedLaunches().size(), 2u);
    EXPECT_EQ(device::RecordedLaunches()[0].verb, u"open");
    EXPECT_EQ(device::RecordedLaunches()[0].path, u"\\tmp\\Default1.html");
    device::ClearRecordedLaunches();
    device::Options() = device::DeviceOptions{};
}

}  // namespace
