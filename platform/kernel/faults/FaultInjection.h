// Test hooks that make the local heap and the file calls fail on demand, so every failure path of
// the program can be driven. All faults are process-wide and stay armed until they fire or are reset.
//
//   FailNthAllocation(n)       the nth LocalAlloc / growing LocalReAlloc from now fails (1 = the next)
//   FailAllAllocations()       every allocation fails until ResetFaultInjection
//   FailNthTextAllocation(n)   the nth allocation of an edit control's text, line index or undo
//                              history from now fails (these use the process heap, not LocalAlloc)
//   FailNthRead(n, error)      the nth ReadFile from now fails with `error` (default ERROR_READ_FAULT)
//   FailNthWrite(n, error)     the nth write from now fails with `error` (default ERROR_WRITE_FAULT;
//                              pass ERROR_DISK_FULL for a full disk). Counts WriteFile calls and each
//                              rewrite of the settings file.
//   FailAllWrites(error)       every write fails with `error` (default ERROR_DISK_FULL) until reset
//   ShortWriteAfter(bytes)     a disk that fills up silently: writes succeed but deliver only up to
//                              `bytes` more bytes in total, then 0
//   FailNextCommit(error)      the next CommitReplacementFile fails, target untouched
//   FailCommitStep(step, error)
//                              one step of the next replacement commit fails: the flush, the change
//                              of mode, the rename (or link) or the close (the descriptor is still
//                              closed, as a close that reports a delayed write error does)
//   RefuseUnnamedFiles()       file systems make no unnamed files (as those without O_TMPFILE), so
//                              replacements fall back to a named temporary beside the target
//   ResetFaultInjection()      disarms everything
//   ScopedFaultInjection       resets when the test's scope ends
//   AllocationCalls(), ReadCalls(), WriteCalls()
//                              how many such calls were made since the process started, so a test
//                              can count the calls of a path and then fail each one in turn
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/api/kernel.h"
#include "platform/kernel/faults/ThreadCounters.h"

namespace device {

void FailNthAllocation(int nth);
void FailAllAllocations();
void FailNthTextAllocation(int nth);
void FailNthRead(int nth, DWORD error = ERROR_READ_FAULT);
void FailNthWrite(int nth, DWORD error = ERROR_WRITE_FAULT);
void FailAllWrites(DWORD error = ERROR_DISK_FULL);
void ShortWriteAfter(std::size_t bytes);
void FailNextCommit(DWORD error = ERROR_WRITE_FAULT);
enum class CommitStep { Flush, ModeChange, Rename, Close };
void FailCommitStep(CommitStep step, DWORD error = ERROR_WRITE_FAULT);
void RefuseUnnamedFiles();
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
bool TakeTextAllocationFault();
// Set while any fault waits: every heap and file call asks, so the unarmed case takes no lock.
extern std::atomic<bool> faultsArmed;
inline bool FaultsArmed() { return faultsArmed.load(std::memory_order_acquire); }

// The part of TakeReadFault that runs only while faults are armed.
DWORD TakeArmedReadFault();

// Non-zero: the error this read or write is to fail with. A read asks inline, since a reader may
// read a few bytes at a time.
inline DWORD TakeReadFault() {
    AddToCounter(Counter::Reads, 1);
    return FaultsArmed() ? TakeArmedReadFault() : 0;
}
DWORD TakeWriteFault();
// How many of the requested bytes this write may deliver.
std::size_t WriteAllowance(std::size_t requested);
DWORD TakeCommitFault();
// True when unnamed files are to be refused.
bool TakeUnnamedFileFault();
// Non-zero: the errno this step of a commit is to fail with.
int TakeCommitStepFault(CommitStep step);
// The errno of a step that was carried out: the injected fault, else errno when it failed, else 0.
int CommitStepError(CommitStep step, bool succeeded);

}  // namespace device
