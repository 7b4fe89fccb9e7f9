#include "platform/user/edit/ChunkedText.h"

#include <gtest/gtest.h>

#include <iterator>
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
    // Pieces of every length up to past a chunk, so that copies start and end on either side of
    // gaps and chunk boundaries, in either storage.
    std::u16string byPieces;
    for (std::size_t pos = 0, step = 1; pos < text.Length(); step = step % (2 * SmallChunk + 3) + 1) {
        const std::size_t count = std::min(step, text.Length() - pos);
        std::u16string piece(count, u'\0');
        text.Copy(pos, count, piece.data());
        byPieces += piece;
        pos += count;
    }
    ASSERT_EQ(byPieces, mirror);
    for (std::size_t pos = 0; pos < mirror.size(); pos += 7) ASSERT_EQ(text.At(pos), mirror[pos]) << "at " << pos;
}

std::u16string Piece(std::mt19937& random, std::size_t length) {
    std::u16string piece;
    for (std::size_t i = 0; i < length; ++i) piece += static_cast<char16_t>(u'a' + random() % 26);
    return piece;
}

// Units that fit a byte, the edges on either side of 0xFF and a surrogate pair; one in wideShare
// units is wide (none when 0).
std::u16string MixedPiece(std::mt19937& random, std::size_t length, unsigned wideShare) {
    static constexpr char16_t Narrow[] = {u'a', u'z', 0x00, 0x7F, 0x80, 0xFE, 0xFF};
    static constexpr char16_t Wide[] = {0x100, 0x101, 0x20AC, 0xFFFF};
    std::u16string piece;
    while (piece.size() < length) {
        if (wideShare == 0 || random() % wideShare != 0) {
            piece += Narrow[random() % std::size(Narrow)];
        } else if (random() % 4 == 0) {
            piece += u"\U0001F600";
        } else {
            piece += Wide[random() % std::size(Wide)];
        }
    }
    return piece;
}

TEST(ChunkedText, RandomEditsMatchAPlainString) {
    // Small chunks, and edits from one unit to several chunks long, anywhere: splits, joins, whole
    // chunks removed and the text emptied and refilled. Units above 0xFF now and then widen narrow
    // chunks in the middle, around their gaps, and join wide chunks with narrow ones.
    struct Mix {
        const char* name;
        unsigned pieceWideShare;  // one in so many insertions may carry wide units
        unsigned unitWideShare;   // and of those, one unit in so many is wide
    };
    const Mix mixes[] = {{"one byte a unit", 1, 0}, {"now and then a wide unit", 12, 5}, {"mostly wide", 1, 2}};
    for (const Mix& mix : mixes) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << mix.name << ", seed " << seed);
            std::mt19937 random(seed);
            ChunkedText text(SmallChunk);
            std::u16string mirror;
            for (int round = 0; round < 2000; ++round) {
                // A quarter at the end, where appending grows the chunk tree rather than rebuilding it.
                const std::size_t pos = random() % 4 == 0 ? mirror.size() : random() % (mirror.size() + 1);
                const unsigned action = random() % 10;
                if (action < 4 && !mirror.empty()) {
                    const std::size_t count =
                        std::min<std::size_t>(mirror.size() - pos, random() % (action == 0 ? 60 : 5));
                    text.Delete(pos, count);
                    mirror.erase(pos, count);
                } else if (action == 4 && mirror.size() > 200) {
                    text.Delete(0, mirror.size());
                    mirror.clear();
                } else {
                    const std::size_t length = action == 5 ? random() % 70 : random() % 6 + 1;
                    const unsigned wideShare = random() % mix.pieceWideShare == 0 ? mix.unitWideShare : 0;
                    const std::u16string piece = MixedPiece(random, length, wideShare);
                    ASSERT_TRUE(text.Insert(pos, piece.data(), piece.size()));
                    mirror.insert(pos, piece);
                }
                if (round % 3 == 0) text.Shrink();
                ExpectSame(text, mirror);
                if (HasFatalFailure()) return;
            }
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

TEST(ChunkedText, ALatin1TextTakesAByteAUnit) {
    // Full-size chunks from the chunk memory: one byte a unit, and a unit above 0xFF widens only the
    // chunk it goes into.
    ChunkedText text;
    std::u16string mirror(40 * ChunkedText::ChunkUnits, u'\xE9');
    for (std::size_t i = 0; i < mirror.size(); i += 997) mirror[i] = static_cast<char16_t>(u'a' + i % 26);
    ASSERT_TRUE(text.Insert(0, mirror.data(), mirror.size()));
    EXPECT_LT(text.MemoryBytes(), mirror.size() * 5 / 4);
    const std::size_t middle = mirror.size() / 2 + 5;
    text.Delete(middle, 3);  // a gap in the middle of the chunk
    mirror.erase(middle, 3);
    const std::u16string wide = u"\u0100\U0001F600";
    ASSERT_TRUE(text.Insert(middle - 2, wide.data(), wide.size()));
    mirror.insert(middle - 2, wide);
    ExpectSame(text, mirror);
    EXPECT_LT(text.MemoryBytes(), mirror.size() * 5 / 4);
}

TEST(ChunkedText, AnInsertionThatCannotGetMemoryChangesNothing) {
    // Each allocation the insertion makes fails in turn; the text stays as it was each time.
    struct Case {
        const char* name;
        std::size_t chunkUnits;
        std::u16string before;
        std::size_t pos;
        std::u16string inserted;
    };
    std::mt19937 random(5);
    const std::u16string narrow = Piece(random, 100);
    std::u16string withWide = narrow;
    withWide[50] = u'\u20AC';
    const std::u16string pooled = Piece(random, 3 * ChunkedText::ChunkUnits);
    const Case cases[] = {
        {"narrow units over several chunks", SmallChunk, narrow, 50, Piece(random, 5 * SmallChunk)},
        {"a wide unit into a narrow chunk", SmallChunk, narrow, 50, u"\u0100"},
        {"a surrogate pair into a one-chunk text", ChunkedText::ChunkUnits, narrow, 50, u"\U0001F600"},
        {"a wide unit into chunks of the chunk memory", ChunkedText::ChunkUnits, pooled,
         ChunkedText::ChunkUnits + 7, u"\u0100"},
        {"narrow units splitting a wide chunk", SmallChunk, withWide, 49, Piece(random, 3 * SmallChunk)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedText text(c.chunkUnits);
        ASSERT_TRUE(text.Insert(0, c.before.data(), c.before.size()));
        text.Shrink();
        ScopedFaultInjection faults;
        int failures = 0;
        for (int nth = 1;; ++nth) {
            FailNthTextAllocation(nth);
            const bool inserted = text.Insert(c.pos, c.inserted.data(), c.inserted.size());
            ResetFaultInjection();
            if (inserted) break;
            ++failures;
            ExpectSame(text, c.before);
            ASSERT_LT(nth, 100);
        }
        EXPECT_GT(failures, 0);
        std::u16string after = c.before;
        after.insert(c.pos, c.inserted);
        ExpectSame(text, after);
    }
}

}  // namespace
}  // namespace device
