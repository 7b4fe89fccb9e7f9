#include "platform/host/entry/CloseSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/api/user.h"

namespace device {
namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int ClosingPause = 20;  // ms

volatile std::sig_atomic_t signalled = 0;
int wakeRead = -1;
int wakeWrite = -1;
HWND lastClosed = nullptr;

void OnCloseSignal(int number) {
    if (signalled) {
        // Asked twice: the program gets no more say.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    signalled = 1;
    const int saved = errno;
    if (wakeWrite >= 0) {
        // A full pipe already wakes its reader: nothing to do about a failed write.
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, "!", 1);
    }
    errno = saved;
}

}  // namespace

void InstallCloseSignals() {
    if (wakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = fds[0];
            wakeWrite = fds[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on: the host notices the signal in its wait, not as a failed read.
    action.sa_flags = SA_RESTART;
    for (int number : Signals) ::sigaction(number, &action, nullptr);
}

bool CloseSignalled() { return signalled != 0; }

int CloseSignalDescriptor() { return wakeRead; }

bool WaitForCloseSignal(int timeoutMs) {
    if (signalled) return true;
    pollfd wait{wakeRead, POLLIN, 0};
    // Without the pipe this is a plain sleep.
    if (::poll(&wait, wakeRead >= 0 ? 1 : 0, timeoutMs) < 0 && errno != EINTR) return signalled != 0;
    return signalled != 0;
}

void PauseWhileClosing(int timeoutMs) {
    ::poll(nullptr, 0, timeoutMs < 0 ? ClosingPause : std::min(timeoutMs, ClosingPause));
}

bool AddCloseRequests(std::vector<RawEvent>& events) {
    if (!signalled) return false;
    HWND front = GetForegroundWindow();
    if (front && !IsWindow(front)) front = nullptr;
    if (!front) {
        events.push_back(RawEvent{RawEventKind::Quit});
    } else if (front != lastClosed || !IsWindow(lastClosed)) {
        lastClosed = front;
        events.push_back(RawEvent{RawEventKind::CloseRequest});
    }
    return true;
}

}  // namespace device
