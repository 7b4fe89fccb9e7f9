// The window system over the channel, with two real processes: a program window published here is
// found, sent copy-data and brought forward by another process through the ordinary calls.
#include "platform/shell/instance/RemoteWindows.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "platform/user/WindowTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Lets the test check that one foreground request raises the host exactly once.
class RaiseCountingHost : public test::PlaybackHost {
public:
    void Raise() override { ++raises; }
    int raises = 0;
};

// The child's checks, as exit-code bits, so the parent can tell which failed.
enum ChildFailure { NotFound = 1, WrongResult = 2, NotForward = 4, LocalMistaken = 8, OtherMessageCrossed = 16 };

// Runs in the forked child, where a gtest failure would not reach the parent, so the outcome
// travels as the exit status: 0 when every check holds, otherwise ChildFailure bits. 64 lies
// outside those bits and means that the start byte never came.
int RunSecondProcess(int readyFd) {
    char ready = 0;
    // Blocks until the parent has published its windows; searching earlier could find nothing.
    if (::read(readyFd, &ready, 1) != 1) return 64;
    int failures = 0;
    // The class was registered as QUILTPAGE, so this also checks that class names match without
    // regard to case. The later checks need this handle, so a miss returns at once.
    HWND found = device::FindWindowOfAnotherProcess(u"quiltpage", u"Quiltpage");
    if (!found || !device::IsWindowOfAnotherProcess(found)) return NotFound;
    if (device::FindWindowOfAnotherProcess(u"QUILTPAGE", u"Other title")) failures |= NotFound;
    const char16_t commandLine[] = u"notes.html";
    COPYDATASTRUCT record{};
    record.dwData = 7;
    // sizeof counts the terminator: 11 characters of 2 bytes make 22, the number the parent
    // expects in its request log.
    record.cbData = sizeof(commandLine);
    record.lpData = const_cast<char16_t*>(commandLine);
    // 99 is set by the parent's window handler, so getting it back shows that the result made the
    // whole round trip.
    if (device::SendToWindowOfAnotherProcess(found, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)) != 99) {
        failures |= WrongResult;
    }
    if (device::SendToWindowOfAnotherProcess(found, WM_CLOSE, 0, 0) != 0) failures |= OtherMessageCrossed;
    // The handle is passed with its lowest bit set and must still name the same window.
    if (!device::BringWindowOfAnotherProcessForward(HandleFromValue<HWND>(HandleValue(found) | 1))) {
        failures |= NotForward;
    }
    if (device::IsWindowOfAnotherProcess(HandleFromValue<HWND>(0x10))) failures |= LocalMistaken;
    return failures;
}

TEST(RemoteWindows, AnotherProcessFindsSendsCopyDataAndBringsTheWindowForward) {
    device::testing::TestFolder runtime;
    ASSERT_FALSE(runtime.Path().empty());
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The fork comes after setenv, so both processes use the same runtime folder, and before any
    // window exists, so the child has none of its own. The child closes its copy of the write end;
    // otherwise its read could never see end of file if the parent stopped early.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[1]);
        ::_exit(RunSecondProcess(pipeFds[0]));
    }
    ::close(pipeFds[0]);

    device::Options() = device::DeviceOptions{};
    auto owned = std::make_unique<RaiseCountingHost>();
    // Ownership moves to the window system on the next line; this pointer is kept to read the
    // count and is used before ResetWindowSystem.
    RaiseCountingHost* host = owned.get();
    device::SetCurrentHost(std::move(owned));
    test::Spy spy;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = test::Spy::Procedure;
    windowClass.lpszClassName = u"QUILTPAGE";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    std::u16string received;
    ULONG_PTR identifier = 0;
    spy.handlers["main"] = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_COPYDATA) return false;
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        identifier = record->dwData;
        // The payload is copied because it is valid only while the message is handled. cbData is
        // in bytes, so 22 / 2 gives 11 characters, terminator included, which is why the expected
        // string is built with length 11.
        received.assign(static_cast<const char16_t*>(record->lpData), record->cbData / 2);
        result = 99;
        return true;
    };
    HWND main = CreateWindowExW(0, u"QUILTPAGE", u"Quiltpage", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                                nullptr, const_cast<char*>("main"));
    HWND other = CreateWindowExW(0, u"QUILTPAGE", u"Second", WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr,
                                 nullptr, const_cast<char*>("other"));
    ASSERT_TRUE(main && other);
    // With the other window active first, main can end up active only through the child's request.
    SetActiveWindow(other);
    device::KeepInstanceRequestLog();
    device::ServeInstanceRequests();  // publishes both
    ASSERT_EQ(::write(pipeFds[1], "g", 1), 1);

    int status = -1;
    // The child's calls wait for answers that come from ServeInstanceRequests, so a blocking
    // waitpid would leave both processes waiting. If time runs out, status is still -1, for which
    // WIFEXITED is false, and the assertion below fails.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < giveUp) {
        device::ServeInstanceRequests();
        if (::waitpid(child, &status, WNOHANG) == child) break;
        ::usleep(2000);
    }
    ::close(pipeFds[1]);
    ASSERT_TRUE(WIFEXITED(status)) << "the second process did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits of ChildFailure)";

    EXPECT_EQ(received, std::u16string(u"notes.html", 11));
    EXPECT_EQ(identifier, 7u);
    // Neither the searches nor the WM_CLOSE may leave an entry here.
    const std::vector<std::string> requests{"copydata 22", "foreground"};
    EXPECT_EQ(device::ReceivedInstanceRequests(), requests);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(host->raises, 1);
    const auto messages = spy.MessagesOf("main");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), static_cast<UINT>(WM_CLOSE)), 0);

    // A destroyed window is withdrawn at the next serve: its socket goes.
    DestroyWindow(main);
    DestroyWindow(other);
    device::ServeInstanceRequests();
    int sockets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime.Path())) {
        if (entry.path().extension() == ".sock") ++sockets;
    }
    EXPECT_EQ(sockets, 0);
    device::ClearIdleHooks();
    device::ResetWindowSystem();
}

}  // namespace
