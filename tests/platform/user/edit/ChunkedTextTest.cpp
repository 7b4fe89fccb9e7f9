#include "platform/user/edit/ChunkedText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/kernel/faults/FaultInjection.h"

namespace device {
namespace {

constexpr std::size_t SmallChunk = 16;

std::u16string Contents(const ChunkedText& text) {
    std::u16string out(text.Length(), u'\0');
    text.Copy(0, out.size(), out.data());
    return out;
}

// Every way of reading the text must agree with the plain string.
void ExpectSame(const ChunkedText& text, const std::u16string& mirror) {
    ASSERT_TRUE(text.CheckInvariants());
    ASSERT_EQ(text.Length(), mirror.size());
    // Anywhere first: the chunk of the last lookup must not outlive an edit before it.
    for (std::size_t k = 1; k <= 8 && !mirror.empty(); ++k) {
        const std::size_t pos = mirror.size() - 1 - (k * k * 5) % mirror.size();
        ASSERT_EQ(text.At(pos), mirror[pos]) << "at " << pos;
    }
    ASSERT_EQ(text.Length(), mirror.size());
    ASSERT_EQ(Contents(text), mirror);
    std::u16string byRuns;
    for (std::size_t pos = 0; pos < text.Length();) {
        std::size_t count = 0;
        const char16_t* run = text.RunFrom(pos, count);
        ASSERT_GT(count, 0u) << "at " << pos;
        byRuns.append(run, count);
        pos += count;
    }
    ASSERT_EQ(byRuns, mirror);
    for (std::size_t pos = 0; pos < mirror.size(); pos += 7) ASSERT_EQ(text.At(pos), mirror[pos]) << "at " << pos;
}

std::u16string Piece(std::mt19937& random, std::size_t length) {
    std::u16string piece;
    for (std::size_t i = 0; i < length; ++i) piece += static_cast<char16_t>(u'a' + random() % 26);
    return piece;
}

TEST(ChunkedText, RandomEditsMatchAPlainString) {
    // Small chunks, and edits from one unit to several chunks long, anywhere: splits, joins, whole
    // chunks removed and the text emptied and refilled.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ChunkedText text(SmallChunk);
        std::u16string mirror;
        for (int round = 0; round < 2000; ++round) {
            // A quarter at the end, where appending grows the chunk tree rather than rebuilding it.
            const std::size_t pos = random() % 4 == 0 ? mirror.size() : random() % (mirror.size() + 1);
            const unsigned action = random() % 10;
            if (action < 4 && !mirror.empty()) {
                const std::size_t count = std::min<std::size_t>(mirror.size() - pos, random() % (action == 0 ? 60 : 5));
                text.Delete(pos, count);
                mirror.erase(pos, count);
            } else if (action == 4 && mirror.size() > 200) {
                text.Delete(0, mirror.size());
                mirror.clear();
            } else {
                const std::u16string piece = Piece(random, action == 5 ? random() % 70 : random() % 6 + 1);
                ASSERT_TRUE(text.Insert(pos, piece.data(), piece.size()));
                mirror.insert(pos, piece);
            }
            if (round % 3 == 0) text.Shrink();
            ExpectSame(text, mirror);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(ChunkedText, AppendingFillsChunksAndTypingAtTheEndGrowsOne) {
    ChunkedText text(SmallChunk);
    std::u16string mirror;
    std::mt19937 random(7);
    for (int i = 0; i < 100; ++i) {
        // From a unit to a few chunks at a time.
        const std::u16string piece = Piece(random, i % 3 == 0 ? 7 : random() % (3 * SmallChunk) + 1);
        ASSERT_TRUE(text.Insert(text.Length(), piece.data(), piece.size()));
        mirror += piece;
        ExpectSame(text, mirror);
        if (HasFatalFailure()) return;
    }
    // Appended chunks are full: the count is what the length needs, not what the joins allow.
    EXPECT_EQ(text.ChunkCount(), (mirror.size() + SmallChunk - 1) / SmallChunk);
}

TEST(ChunkedText, ATextThatFitsOneChunkHoldsOnlyItsRoom) {
    ChunkedText text;
    const std::u16string small = u"a short field";
    ASSERT_TRUE(text.Insert(0, small.data(), small.size()));
    EXPECT_EQ(text.ChunkCount(), 1u);
    EXPECT_LT(text.MemoryBytes(), 256u);
}

TEST(ChunkedText, AnInsertionThatCannotGetMemoryChangesNothing) {
    // Each allocation the insertion makes fails in turn; the text stays as it was each time.
    std::mt19937 random(5);
    ChunkedText text(SmallChunk);
    std::u16string mirror = Piece(random, 100);
    ASSERT_TRUE(text.Insert(0, mirror.data(), mirror.size()));
    text.Shrink();
    const std::u16string big = Piece(random, 5 * SmallChunk);
    ScopedFaultInjection faults;
    int failures = 0;
    for (int nth = 1;; ++nth) {
        FailNthTextAllocation(nth);
        const bool inserted = text.Insert(50, big.data(), big.size());
        ResetFaultInjection();
        if (inserted) break;
        ++failures;
        ExpectSame(text, mirror);
        ASSERT_LT(nth, 100);
    }
    EXPECT_GT(failures, 0);
    mirror.insert(50, big);
    ExpectSame(text, mirror);
}

}  // namespace
}  // namespace device
