// Test hooks that make the local heap and file calls fail on demand, so every failure path of the
// program can be driven. All faults are process-wide and stay armed until they fire or are reset.
#pragma once

#include <cstddef>

#include "platform/api/types.h"

namespace device {

// The nth LocalAlloc from now fails (1 = the next one).
void FailNthAllocation(int nth);
// Every LocalAlloc fails until reset.
void FailAllAllocations();

// The nth ReadFile or WriteFile call from now fails with the given last error.
void FailNthRead(int nth, DWORD error = 30);
void FailNthWrite(int nth, DWORD error = 29);
// Once the given number of bytes has been written from now, the write that crosses the limit
// delivers only the bytes up to it and reports success with that short count; later writes deliver
// nothing. A full disk that does not say so.
void ShortWriteAfter(std::size_t bytes);
// The next CommitReplacementFile fails with the given last error (after writing nothing over the target).
void FailNextCommit(DWORD error = 29);

void ResetFaultInjection();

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
