#include "platform/user/edit/UnitScan.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace device {
namespace {

TEST(BreakScan, MarksEveryBreakWhereverItFallsInABlockOfAnyLength) {
    // A break at every offset of blocks of every length, each in a buffer of exactly its length (the
    // address checker sees a read past it), and units that share a byte with CR or LF (0x0D0A,
    // 0x0A00, 0x010D) that must not count.
    const char16_t fillers[] = {u'a', u'\u0D0A', u'\u0A00', u'\u010D', u'\uFFFF'};
    for (const char16_t filler : fillers) {
        for (const char16_t brk : {u'\r', u'\n'}) {
            for (std::size_t count = 1; count <= BreakBlockUnits; ++count) {
                for (std::size_t at = 0; at < count; ++at) {
                    std::vector<char16_t> units(count, filler);
                    units[at] = brk;
                    ASSERT_EQ(FindBreakUnits(units.data(), count), std::uint64_t{1} << at)
                        << "break at " << at << " of " << count;
                }
            }
        }
    }
    EXPECT_EQ(FindBreakUnits(nullptr, 0), 0u);
}

TEST(BreakScan, MasksAndCountsMatchAUnitByUnitScan) {
    std::mt19937 random(99);
    const std::u16string alphabet = u"\r\nab\u0D0A\u0A0D";
    for (int round = 0; round < 200; ++round) {
        std::u16string s;
        // Across several blocks, ending anywhere in one.
        for (std::size_t n = random() % 300; n > 0; --n) s += alphabet[random() % alphabet.size()];
        std::size_t expected = 0;
        for (char16_t c : s) expected += c == u'\r' || c == u'\n';
        ASSERT_EQ(CountBreakUnits(s.data(), s.size()), expected) << "round " << round;
        // Many breaks to a block, so that the overlapping last step meets bits already set.
        const std::size_t count = std::min(s.size(), BreakBlockUnits);
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < count; ++i) mask |= std::uint64_t{s[i] == u'\r' || s[i] == u'\n'} << i;
        ASSERT_EQ(FindBreakUnits(s.data(), count), mask) << "round " << round;
    }
}

TEST(WideUnitScan, FindsAUnitAboveLatin1AtEveryOffsetAndLength) {
    // Lengths across the vector steps and their remainders, a wide unit at each offset (only the
    // units counted may matter), and the units on either side of 0xFF.
    for (char16_t wide : {char16_t{0x100}, char16_t{0x8000}, char16_t{0xFFFF}, char16_t{0xD83D}}) {
        for (std::size_t length = 0; length <= 40; ++length) {
            std::u16string s(length + 1, u'\u00FF');
            EXPECT_FALSE(HasWideUnit(s.data(), length)) << "length " << length;
            s[length] = wide;  // just past the units counted
            EXPECT_FALSE(HasWideUnit(s.data(), length)) << "length " << length;
            for (std::size_t at = 0; at < length; ++at) {
                std::u16string t(length, u'\u0001');
                t[at] = wide;
                ASSERT_TRUE(HasWideUnit(t.data(), length)) << "length " << length << " at " << at;
            }
        }
    }
}

TEST(TerminatedLength, FindsTheFirstZeroUnitFromEveryAlignment) {
    // Units with one zero byte (0x0100, 0x0001) are not the terminator.
    alignas(16) char16_t buffer[64];
    for (std::size_t start = 0; start < 16; ++start) {
        for (std::size_t length = 0; start + length < 48; ++length) {
            for (std::size_t i = 0; i < 64; ++i) buffer[i] = i % 2 ? u'\u0100' : u'\u0001';
            buffer[start + length] = 0;
            buffer[start + length + 1] = 0;
            ASSERT_EQ(TerminatedLength(buffer + start), length) << "start " << start;
        }
    }
}

TEST(TerminatedLength, StopsAtTheTerminatorOfAStringThatEndsAPage) {
    // The page after the string is unreadable: any read past the block holding the terminator faults.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(mapped) + page, page, PROT_NONE), 0);
    auto* units = static_cast<char16_t*>(mapped);
    const std::size_t last = page / sizeof(char16_t) - 1;
    for (std::size_t i = 0; i < last; ++i) units[i] = u'x';
    units[last] = 0;
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9}, last}) {
        EXPECT_EQ(TerminatedLength(units + last - length), length);
    }
    munmap(mapped, 2 * page);
}

}  // namespace
}  // namespace device
