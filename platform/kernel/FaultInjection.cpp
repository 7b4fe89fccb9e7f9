/*
 * Keeps the armed faults and the call counts behind one mutex. The arming functions write to a
 * shared record, and the Take functions and WriteAllowance consult it to tell a kernel call
 * whether, or how far, to fail. Countdown and commit faults are used up when they fire, while the
 * blanket and short-write ones stay in force.
 */
#include "platform/kernel/FaultInjection.h"

#include <mutex>

namespace device {
namespace {

// The defaults mean nothing is armed, so a reset just assigns a fresh record. An error of 0 stands
// for no fault.
struct Faults {
    int allocationCountdown = 0;
    bool failAllAllocations = false;
    int readCountdown = 0;
    DWORD readError = 0;
    int writeCountdown = 0;
    DWORD writeError = 0;
    DWORD allWritesError = 0;
    bool shortWriteArmed = false;
    std::size_t shortWriteRemaining = 0;
    DWORD commitError = 0;
};

// Counted apart from the faults, so a reset never rewinds them.
std::size_t allocationCalls = 0;
std::size_t readCalls = 0;
std::size_t writeCalls = 0;

std::mutex faultsLock;
Faults faults;

// Counts an armed countdown down; true when it reaches the call that is to fail.
bool CountDown(int& countdown) {
    // The caller holds faultsLock. Armed with 2, the first call goes from 2 to 1 and passes, the
    // second reaches 0 and fails, and later ones stop at this check.
    if (countdown <= 0) return false;
    return --countdown == 0;
}

}  // namespace

void FailNthAllocation(int nth) {
    std::lock_guard lock(faultsLock);
    faults.allocationCountdown = nth > 0 ? nth : 0;
}

void FailAllAllocations() {
    std::lock_guard lock(faultsLock);
    faults.failAllAllocations = true;
}

void FailNthRead(int nth, DWORD error) {
    std::lock_guard lock(faultsLock);
    faults.readCountdown = nth > 0 ? nth : 0;
    faults.readError = error;
}

void FailNthWrite(int nth, DWORD error) {
    std::lock_guard lock(faultsLock);
    faults.writeCountdown = nth > 0 ? nth : 0;
    faults.writeError = error;
}

void FailAllWrites(DWORD error) {
    std::lock_guard lock(faultsLock);
    faults.allWritesError = error;
}

void ShortWriteAfter(std::size_t bytes) {
    std::lock_guard lock(faultsLock);
    faults.shortWriteArmed = true;
    faults.shortWriteRemaining = bytes;
}

void FailNextCommit(DWORD error) {
    std::lock_guard lock(faultsLock);
    faults.commitError = error;
}

void ResetFaultInjection() {
    std::lock_guard lock(faultsLock);
    faults = Faults{};
}

std::size_t AllocationCalls() {
    std::lock_guard lock(faultsLock);
    return allocationCalls;
}

std::size_t ReadCalls() {
    std::lock_guard lock(faultsLock);
    return readCalls;
}

std::size_t WriteCalls() {
    std::lock_guard lock(faultsLock);
    return writeCalls;
}

bool TakeAllocationFault() {
    std::lock_guard lock(faultsLock);
    // Counted before the fault is decided, so failing calls are included.
    ++allocationCalls;
    return faults.failAllAllocations || CountDown(faults.allocationCountdown);
}

DWORD TakeReadFault() {
    std::lock_guard lock(faultsLock);
    ++readCalls;
    return CountDown(faults.readCountdown) ? faults.readError : 0;
}

DWORD TakeWriteFault() {
    std::lock_guard lock(faultsLock);
    ++writeCalls;
    // Tested first, so on the nth call its error wins over the blanket one.
    if (CountDown(faults.writeCountdown)) return faults.writeError;
    return faults.allWritesError;
}

std::size_t WriteAllowance(std::size_t requested) {
    std::lock_guard lock(faultsLock);
    if (!faults.shortWriteArmed) return requested;
    // With 10 bytes armed, writes of 6, 6 and 4 are allowed 6, 4 and 0. Taking the smaller value
    // keeps the unsigned remainder from wrapping.
    std::size_t allowed = requested < faults.shortWriteRemaining ? requested : faults.shortWriteRemaining;
    faults.shortWriteRemaining -= allowed;
    return allowed;
}

DWORD TakeCommitFault() {
    std::lock_guard lock(faultsLock);
    DWORD error = faults.commitError;
    // Cleared as it is taken, so the following commit goes through unless armed again.
    faults.commitError = 0;
    return error;
}

}  // namespace device
