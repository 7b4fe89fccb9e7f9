/*
 * Holds one process-wide set of armed faults behind a mutex, with an atomic flag in front of it.
 * The arming functions take the lock, raise the flag and fill in their fields; the Take functions
 * test the flag first and lock only when it is up. The flag stays up after a fault has fired and
 * comes down only on a reset. Call totals are kept by the thread counters, outside this state.
 */
#include "platform/kernel/faults/FaultInjection.h"

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/kernel/faults/ThreadCounters.h"

namespace device {

std::atomic<bool> faultsArmed{false};

namespace {

// The default values mean that nothing is armed, so assigning a fresh Faults disarms everything.
// The short write needs its own flag because 0 remaining bytes is a meaningful setting.
struct Faults {
    int allocationCountdown = 0;
    bool failAllAllocations = false;
    int textAllocationCountdown = 0;
    int readCountdown = 0;
    DWORD readError = 0;
    int writeCountdown = 0;
    DWORD writeError = 0;
    DWORD allWritesError = 0;
    bool shortWriteArmed = false;
    std::size_t shortWriteRemaining = 0;
    DWORD commitError = 0;
    bool stepArmed = false;
    CommitStep step = CommitStep::Flush;
    DWORD stepError = 0;
    bool refuseUnnamed = false;
};

std::mutex faultsLock;
Faults faults;
// Called with faultsLock held and before the fields are set: a taker that already sees the flag
// still waits for the lock, and so finds the fields complete.
void Arm() { faultsArmed.store(true, std::memory_order_release); }
bool Armed() { return FaultsArmed(); }

// Counts an armed countdown down; true when it reaches the call that is to fail.
bool CountDown(int& countdown) {
    // Zero means unarmed or already fired. A countdown of 3 goes to 2, 1, 0 and is true on the
    // third call only.
    if (countdown <= 0) return false;
    return --countdown == 0;
}

}  // namespace

void FailNthAllocation(int nth) {
    std::lock_guard lock(faultsLock);
    Arm();
    // An nth of zero or less disarms this countdown and leaves the other faults as they are.
    faults.allocationCountdown = nth > 0 ? nth : 0;
}

void FailAllAllocations() {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.failAllAllocations = true;
}

void FailNthTextAllocation(int nth) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.textAllocationCountdown = nth > 0 ? nth : 0;
}

void FailNthRead(int nth, DWORD error) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.readCountdown = nth > 0 ? nth : 0;
    faults.readError = error;
}

void FailNthWrite(int nth, DWORD error) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.writeCountdown = nth > 0 ? nth : 0;
    faults.writeError = error;
}

void FailAllWrites(DWORD error) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.allWritesError = error;
}

void ShortWriteAfter(std::size_t bytes) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.shortWriteArmed = true;
    faults.shortWriteRemaining = bytes;
}

void FailNextCommit(DWORD error) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.commitError = error;
}

void FailCommitStep(CommitStep step, DWORD error) {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.stepArmed = true;
    faults.step = step;
    faults.stepError = error;
}

void RefuseUnnamedFiles() {
    std::lock_guard lock(faultsLock);
    Arm();
    faults.refuseUnnamed = true;
}

void ResetFaultInjection() {
    std::lock_guard lock(faultsLock);
    faults = Faults{};
    // The flag is lowered under the lock, so it cannot wipe out the arming of a setter that runs
    // just after the reset.
    faultsArmed.store(false, std::memory_order_release);
}

// Counted apart from the faults, so a reset never rewinds them.
std::size_t AllocationCalls() { return CounterTotal(Counter::Allocations); }

std::size_t ReadCalls() { return CounterTotal(Counter::Reads); }

std::size_t WriteCalls() { return CounterTotal(Counter::Writes); }

bool TakeAllocationFault() {
    // Counted before the flag test, so the totals also cover runs with no faults armed.
    AddToCounter(Counter::Allocations, 1);
    if (!Armed()) return false;
    std::lock_guard lock(faultsLock);
    // While every allocation fails, the countdown is not evaluated and keeps its value.
    return faults.failAllAllocations || CountDown(faults.allocationCountdown);
}

bool TakeTextAllocationFault() {
    if (!Armed()) return false;
    std::lock_guard lock(faultsLock);
    return CountDown(faults.textAllocationCountdown);
}

DWORD TakeArmedReadFault() {
    std::lock_guard lock(faultsLock);
    // The inline caller has already counted the read and tested the flag. If a reset came in
    // between, the countdown is 0 and no error results.
    return CountDown(faults.readCountdown) ? faults.readError : 0;
}

DWORD TakeWriteFault() {
    AddToCounter(Counter::Writes, 1);
    if (!Armed()) return 0;
    std::lock_guard lock(faultsLock);
    // The countdown advances even while all writes fail, and its own error wins on the call where
    // it fires.
    if (CountDown(faults.writeCountdown)) return faults.writeError;
    return faults.allWritesError;
}

std::size_t WriteAllowance(std::size_t requested) {
    if (!Armed()) return requested;
    std::lock_guard lock(faultsLock);
    if (!faults.shortWriteArmed) return requested;
    // With 10 bytes left, three writes of 6 are allowed 6, 4 and 0.
    std::size_t allowed = requested < faults.shortWriteRemaining ? requested : faults.shortWriteRemaining;
    faults.shortWriteRemaining -= allowed;
    return allowed;
}

DWORD TakeCommitFault() {
    if (!Armed()) return 0;
    std::lock_guard lock(faultsLock);
    DWORD error = faults.commitError;
    // Cleared under the same lock that read it, so only one commit takes the error.
    faults.commitError = 0;
    return error;
}

bool TakeUnnamedFileFault() {
    if (!Armed()) return false;
    std::lock_guard lock(faultsLock);
    return faults.refuseUnnamed;
}

int TakeCommitStepFault(CommitStep step) {
    if (!Armed()) return 0;
    std::lock_guard lock(faultsLock);
    // A step other than the armed one leaves the fault waiting for its own step.
    if (!faults.stepArmed || faults.step != step) return 0;
    faults.stepArmed = false;
    // The host error that stands for the platform's: a full disk or a plain I/O failure.
    switch (faults.stepError) {
        case ERROR_DISK_FULL: return ENOSPC;
        case ERROR_ACCESS_DENIED: return EACCES;
        default: return EIO;
    }
}

int CommitStepError(CommitStep step, bool succeeded) {
    // errno is saved first, because the calls below may overwrite it. An injected fault takes
    // precedence over the real result.
    const int failed = succeeded ? 0 : errno;
    if (int fault = TakeCommitStepFault(step); fault != 0) return fault;
    return failed;
}

}  // namespace device
