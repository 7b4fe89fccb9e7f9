// The close signals, each in a child process of its own (their flag is process-wide).
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "platform/host/entry/CloseSignals.h"

namespace {

using device::CloseSignalDescriptor;
using device::CloseSignalled;
using device::WaitForCloseSignal;

// Exit codes that name what went wrong in the child.
enum Broken { NotSignalled = 10, FlagBeforeSignal, WaitMissedIt, DescriptorNotReadable, SecondSignalSurvived };

// In the child: the first signal is noted (flag, wait and descriptor), the second one ends it.
void SignalTwice(int first) {
    device::InstallCloseSignals();
    if (CloseSignalled() || WaitForCloseSignal(0)) _exit(FlagBeforeSignal);
    ::raise(first);
    if (!CloseSignalled()) _exit(NotSignalled);
    if (!WaitForCloseSignal(-1)) _exit(WaitMissedIt);
    pollfd wait{CloseSignalDescriptor(), POLLIN, 0};
    if (::poll(&wait, 1, 0) != 1) _exit(DescriptorNotReadable);
    ::raise(SIGTERM);
    _exit(SecondSignalSurvived);
}

TEST(CloseSignalsDeathTest, TheFirstSignalAsksTheSecondEnds) {
    for (int first : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(first);
        EXPECT_EXIT(SignalTwice(first), testing::KilledBySignal(SIGTERM), "");
    }
}

TEST(CloseSignalsDeathTest, WithoutASignalTheWaitTimesOut) {
    EXPECT_EXIT((device::InstallCloseSignals(), _exit(WaitForCloseSignal(30) ? FlagBeforeSignal : 0)),
                testing::ExitedWithCode(0), "");
}

}  // namespace
