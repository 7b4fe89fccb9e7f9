/*
 * Compares NextBreakUnit and CountBreakUnits with plain loops that look at one unit at a time. The
 * first test places a single break at each offset of short strings and varies both ends of the
 * searched range. The second counts breaks in random strings.
 */
#include "platform/user/edit/BreakScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace device {
namespace {

// The reference answer: the first CR or LF in [from, to), or `to` when there is none, also for an
// empty range.
std::size_t NaiveNext(const std::u16string& s, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] == u'\r' || s[i] == u'\n') return i;
    }
    return to;
}

TEST(BreakScan, FindsEveryBreakWhereverItFallsInABlock) {
    // A break at every offset of a block, from every start, and units that share a byte with CR or LF
    // (0x0D0A, 0x0A00, 0x010D) that must not count.
    const std::u16string fillers[] = {u"a", u"\u0D0A", u"\u0A00", u"\u010D", u"\uFFFF"};
    for (const std::u16string& filler : fillers) {
        for (char16_t brk : {u'\r', u'\n'}) {
            for (std::size_t at = 0; at < 20; ++at) {
                std::u16string s;
                for (int i = 0; i < 20; ++i) s += filler;
                s[at] = brk;
                // The offset serves first as the start, then as the end. With the break at 5, the
                // range [0, 5) must answer 5, its end, and so must [5, 20), its first unit.
                for (std::size_t from = 0; from <= s.size(); ++from) {
                    ASSERT_EQ(NextBreakUnit(s.data(), from, s.size()), NaiveNext(s, from, s.size()))
                        << "break at " << at << " from " << from;
                    ASSERT_EQ(NextBreakUnit(s.data(), 0, from), NaiveNext(s, 0, from));
                }
                EXPECT_EQ(CountBreakUnits(s.data(), s.size()), 1u);
            }
        }
    }
}

TEST(BreakScan, CountsMatchAUnitByUnitCount) {
    // The fixed seed repeats the same strings on each run; lengths go from 0 to 69.
    std::mt19937 random(99);
    const std::u16string alphabet = u"\r\nab\u0D0A\u0A0D";
    for (int round = 0; round < 200; ++round) {
        std::u16string s;
        for (std::size_t n = random() % 70; n > 0; --n) s += alphabet[random() % alphabet.size()];
        std::size_t expected = 0;
        for (char16_t c : s) expected += c == u'\r' || c == u'\n';
        ASSERT_EQ(CountBreakUnits(s.data(), s.size()), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace device
