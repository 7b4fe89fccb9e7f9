/*
 * Drives the Local* heap calls and checks their results against the counters and fault switches in
 * the device namespace. The counters carry on from test to test, so a test takes a baseline first
 * and compares differences, not absolute counts. An armed fault makes later allocations fail until
 * it is spent or reset, so it must be armed after the setup allocations and disarmed before the
 * next test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/heap/LocalHeap.h"

namespace {

class LocalHeapTest : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves a test early, so an armed fault cannot spill into the
    // next test.
    void TearDown() override { device::ResetFaultInjection(); }
};

// Zero bytes give true without reading the block, which the size 0 case below relies on.
bool AllZero(const void* block, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

}  // namespace

TEST_F(LocalHeapTest, ZeroFilledBlocksKnowTheirSizeAndAreCounted) {
    std::size_t before = device::LiveLocalAllocations();
    // Size 0 is a valid request: it gives a real block that reports size 0, counts as live and has
    // to be freed.
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{92}, std::size_t{65536}}) {
        HLOCAL block = LocalAlloc(LPTR, bytes);
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(LocalSize(block), bytes);
        EXPECT_TRUE(AllZero(block, bytes)) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(device::LiveLocalAllocations(), before + 1);
        EXPECT_EQ(LocalFree(block), nullptr);
        EXPECT_EQ(device::LiveLocalAllocations(), before);
    }
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST_F(LocalHeapTest, UnknownFlagsAreRefused) {
    // Cleared first, so the code read below can only come from the refused call.
    SetLastError(0);
    EXPECT_EQ(LocalAlloc(0x1000, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LocalHeapTest, ReAllocKeepsContentsAndZeroesTheGrowth) {
    auto* block = static_cast<char*>(LocalAlloc(LPTR, 4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcd", 4);

    // A fixed block cannot grow, and stays as it was.
    SetLastError(0);
    EXPECT_EQ(LocalReAlloc(block, 64, LMEM_ZEROINIT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(LocalSize(block), 4u);

    // Once this succeeds the old pointer is spent; grown alone is used and freed from here on.
    auto* grown = static_cast<char*>(LocalReAlloc(block, 4096, LMEM_MOVEABLE | LMEM_ZEROINIT));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "abcd", 4), 0);
    EXPECT_TRUE(AllZero(grown + 4, 4092));
    EXPECT_EQ(LocalSize(grown), 4096u);

    // Shrinking never moves.
    EXPECT_EQ(LocalReAlloc(grown, 2, 0), grown);
    EXPECT_EQ(LocalSize(grown), 2u);
    EXPECT_EQ(LocalFree(grown), nullptr);
}

TEST_F(LocalHeapTest, NthAllocationFailsOnceAndOnlyIt) {
    // Counting starts here, so the third call below, index 2, fails. The fault is then spent and
    // the fourth and fifth calls succeed.
    device::FailNthAllocation(3);
    HLOCAL blocks[5];
    for (int i = 0; i < 5; ++i) blocks[i] = LocalAlloc(LPTR, 16);
    EXPECT_NE(blocks[0], nullptr);
    EXPECT_NE(blocks[1], nullptr);
    EXPECT_EQ(blocks[2], nullptr);
    // Two successful allocations ran after the failing one, so this also shows that success leaves
    // the last error alone.
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_NE(blocks[3], nullptr);
    EXPECT_NE(blocks[4], nullptr);
    // blocks[2] is null here, which LocalFree accepts.
    for (HLOCAL block : blocks) LocalFree(block);
}

TEST_F(LocalHeapTest, FailAllHoldsUntilResetAndCoversGrowth) {
    HLOCAL block = LocalAlloc(LMEM_FIXED, 8);
    ASSERT_NE(block, nullptr);
    // Taken while block is held, so a failed growth that dropped or doubled the block would change
    // the count.
    std::size_t live = device::LiveLocalAllocations();
    device::FailAllAllocations();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LocalAlloc(LPTR, 1), nullptr);
    EXPECT_EQ(LocalReAlloc(block, 1024, LMEM_MOVEABLE), nullptr);
    EXPECT_EQ(LocalSize(block), 8u);  // the old block survives a failed growth
    EXPECT_EQ(device::LiveLocalAllocations(), live);
    device::ResetFaultInjection();
    HLOCAL after = LocalAlloc(LPTR, 1);
    EXPECT_NE(after, nullptr);
    LocalFree(after);
    LocalFree(block);
}

TEST_F(LocalHeapTest, ImpossibleSizesFailCleanly) {
    // Close to the top of size_t, adding bookkeeping bytes could wrap to a tiny size. The second
    // request, 8 below the maximum, catches a check that only refuses the maximum itself.
    EXPECT_EQ(LocalAlloc(LPTR, static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(LocalAlloc(LPTR, static_cast<std::size_t>(-1) - 8), nullptr);
}

TEST_F(LocalHeapTest, CallCountsLetATestFailEachAllocationOfAPathInTurn) {
    // A path that needs three blocks and must clean up after any of them fails.
    auto path = [] {
        HLOCAL a = LocalAlloc(LPTR, 8);
        HLOCAL b = a ? LocalAlloc(LPTR, 8) : nullptr;
        HLOCAL c = b ? LocalReAlloc(b, 64, LMEM_MOVEABLE) : nullptr;
        bool ok = c != nullptr;
        LocalFree(a);
        // A successful growth replaces b, so only c may be freed; after a failed one c is null and
        // b is still owned.
        LocalFree(c != nullptr ? c : b);
        return ok;
    };
    // A clean run counts the allocation calls, with the growth as the third. That count then
    // bounds the loop, so each call gets its turn to fail.
    std::size_t before = device::AllocationCalls();
    ASSERT_TRUE(path());
    const auto calls = static_cast<int>(device::AllocationCalls() - before);
    EXPECT_EQ(calls, 3);
    std::size_t live = device::LiveLocalAllocations();
    for (int nth = 1; nth <= calls; ++nth) {
        // Ends with each round, disarming the fault before the next one is armed. With nth = 2, a
        // is taken, b fails, no growth is tried, a is freed and the live count is unchanged.
        device::ScopedFaultInjection faults;
        device::FailNthAllocation(nth);
        EXPECT_FALSE(path()) << nth;
        EXPECT_EQ(device::LiveLocalAllocations(), live) << nth;
    }
    EXPECT_TRUE(path()) << "the scope disarmed the fault";
}

TEST_F(LocalHeapTest, AReusedSmallBlockComesBackZeroed) {
    for (std::size_t bytes : {std::size_t{24}, std::size_t{200}, std::size_t{4000}}) {
        HLOCAL dirty = LocalAlloc(0, bytes);
        ASSERT_NE(dirty, nullptr);
        // Flag 0 did not ask for zeroed memory; filling it with 0xFF makes any stale byte visible
        // if the block is reused.
        std::memset(dirty, 0xFF, bytes);
        LocalFree(dirty);
        // The host heap hands the block just freed straight back.
        HLOCAL block = LocalAlloc(LPTR, bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(AllZero(block, bytes)) << bytes;
        LocalFree(block);
    }
}

TEST_F(LocalHeapTest, CountsTakenOnOtherThreadsAddUpAfterTheyEnd) {
    const std::size_t calls = device::AllocationCalls();
    const std::size_t live = device::LiveLocalAllocations();
    HLOCAL kept = nullptr;
    // Two allocations and one free: the calls rise by 2 and the live count by 1, for kept.
    std::thread([&kept] {
        kept = LocalAlloc(LPTR, 16);
        LocalFree(LocalAlloc(LPTR, 16));
    }).join();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(device::AllocationCalls(), calls + 2);
    EXPECT_EQ(device::LiveLocalAllocations(), live + 1);
    // Freed on another thread than it was taken on: the count still balances.
    LocalFree(kept);
    EXPECT_EQ(device::LiveLocalAllocations(), live);

    // A thread still running is counted too.
    std::promise<void> counted;
    std::promise<void> finish;
    // counted tells the main thread that the allocation is done, and finish holds the thread alive
    // while the total is read. The same total after the join shows that a thread's count is not
    // added twice when it ends.
    std::thread running([&] {
        LocalFree(LocalAlloc(0, 8));
        counted.set_value();
        finish.get_future().wait();
    });
    counted.get_future().wait();
    EXPECT_EQ(device::AllocationCalls(), calls + 3);
    finish.set_value();
    running.join();
    EXPECT_EQ(device::AllocationCalls(), calls + 3);
}
