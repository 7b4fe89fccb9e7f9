#include "platform/user/edit/LineIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace device {
namespace {

// Adds, removes and shifts lines anywhere, against a plain list of starts: the pending step of the
// index moves forward and back, and lines are added and removed on either side of it.
TEST(LineIndex, RandomChangesMatchAPlainList) {
    std::mt19937 random(99);
    LineIndex index;
    std::vector<std::size_t> starts{0};
    for (int round = 0; round < 4000; ++round) {
        const unsigned action = random() % 3;
        if (action == 0) {
            // A new line inside line `line`, which therefore has room for it.
            const std::size_t line = random() % starts.size();
            const std::size_t next = line + 1 < starts.size() ? starts[line + 1] : starts[line] + 50;
            if (next - starts[line] < 2) continue;
            const std::size_t start = starts[line] + 1 + random() % (next - starts[line] - 1);
            if (line + 1 == starts.size() || start < starts[line + 1]) {
                ASSERT_TRUE(index.InsertLine(line + 1, start));
                starts.insert(starts.begin() + static_cast<std::ptrdiff_t>(line) + 1, start);
            }
        } else if (action == 1 && starts.size() > 1) {
            const std::size_t first = 1 + random() % (starts.size() - 1);
            const std::size_t count = std::min<std::size_t>(starts.size() - first, random() % 3);
            index.RemoveLines(first, count);
            starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(first),
                         starts.begin() + static_cast<std::ptrdiff_t>(first + count));
        } else {
            const std::size_t line = random() % starts.size();
            // Shrinking by less than the gap to the next line keeps the starts ascending.
            const std::size_t room = line + 1 < starts.size() ? starts[line + 1] - starts[line] - 1 : 0;
            const std::int64_t delta = random() % 2 ? static_cast<std::int64_t>(random() % 40)
                                                    : -static_cast<std::int64_t>(random() % (room + 1));
            index.ShiftAfter(line, delta);
            for (std::size_t l = line + 1; l < starts.size(); ++l) starts[l] = starts[l] + delta;
        }
        ASSERT_TRUE(index.CheckInvariants()) << "round " << round;
        ASSERT_EQ(index.LineCount(), starts.size());
        for (std::size_t l = 0; l < starts.size(); l += 1 + random() % 3) {
            ASSERT_EQ(index.LineStart(l), starts[l]) << "line " << l << " round " << round;
        }
        // Queries in order, out of order, at starts and just before them.
        for (int q = 0; q < 8; ++q) {
            const std::size_t line = random() % starts.size();
            ASSERT_EQ(index.LineFromPosition(starts[line]), line);
            if (line > 0) {
                ASSERT_EQ(index.LineFromPosition(starts[line] - 1), line - 1);
            }
        }
    }
}

}  // namespace
}  // namespace device
