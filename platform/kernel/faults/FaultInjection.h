// Test hooks that make the local heap and the file calls fail on demand, so every failure path of
// the program can be driven. All faults are process-wide and stay armed until they fire or are reset.
//
//   FailNthAllocation(n)       the nth LocalAlloc / growing LocalReAlloc from now fails (1 = the next)
//   FailAllAllocations()       every allocation fails until ResetFaultInjection
//   FailNthRead(n, error)      the nth ReadFile from now fails with `error` (default ERROR_READ_FAULT)
//   FailNthWrite(n, error)     the nth write from now fails with `error` (default ERROR_WRITE_FAULT;
//                              pass ERROR_DISK_FULL for a full disk). Counts WriteFile calls and each
//                              rewrite of the settings file.
//   FailAllWrites(error)       every write fails with `error` (default ERROR_DISK_FULL) until reset
//   ShortWriteAfter(bytes)     a disk that fills up silently: writes succeed but deliver only up to
//                              `bytes` more bytes in total, then 0
//   FailNextCommit(error)      the next CommitReplacementFile fails, target untouched
//   ResetFaultInjection()      disarms everything
//   ScopedFaultInjection       resets when the test's scope ends
//   AllocationCalls(), ReadCalls(), WriteCalls()
//                              how many such calls were made since the process started, so a test
//                              can count the calls of a path and then fail each one in turn
#pragma once

#include <cstddef>

#include "platform/api/kernel.h"

namespace device {

void FailNthAllocation(int nth);
void FailAllAllocations();
void FailNthRead(int nth, DWORD error = ERROR_READ_FAULT);
void FailNthWrite(int nth, DWORD error = ERROR_WRITE_FAULT);
void FailAllWrites(DWORD error = ERROR_DISK_FULL);
void ShortWriteAfter(std::size_t bytes);
void FailNextCommit(DWORD error = ERROR_WRITE_FAULT);
void ResetFaultInjection();

class ScopedFaultInjection {
public:
    ScopedFaultInjection() = default;
    ScopedFaultInjection(const ScopedFaultInjection&) = delete;
    ScopedFaultInjection& operator=(const ScopedFaultInjection&) = delete;
    ~ScopedFaultInjection() { ResetFaultInjection(); }
};

std::size_t AllocationCalls();
std::size_t ReadCalls();
std::size_t WriteCalls();

// ---- Used by the kernel's own calls ----

// True when this allocation is to fail.
bool TakeAllocationFault();
// Non-zero: the error this read or write is to fail with.
DWORD TakeReadFault();
DWORD TakeWriteFault();
// How many of the requested bytes this write may deliver.
std::size_t WriteAllowance(std::size_t requested);
DWORD TakeCommitFault();

}  // namespace device
