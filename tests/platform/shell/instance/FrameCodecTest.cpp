/*
 * Pins down the byte form of frames and the decoder's three answers: complete, more needed, or
 * malformed with a fault. Valid frames go through the encoder and back, while RawFrame builds by
 * hand the ones that must be refused. A frame is a 4-byte body length, a 4-byte type, both low
 * byte first, and then the body.
 */
#include "platform/shell/instance/FrameCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace device {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes Encoded(const Frame& frame) {
    auto bytes = EncodeFrame(frame);
    // A failed encoding is reported but does not stop the test; the caller then gets empty bytes
    // instead of reading an empty optional.
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

// A header followed by body bytes, for frames the encoder would never produce.
Bytes RawFrame(std::uint32_t bodyLength, std::uint32_t type, Bytes body) {
    Bytes bytes;
    // The low byte goes first, so a length of 6 becomes 06 00 00 00. The length is not checked
    // against the body, which lets a header announce more than follows.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bodyLength >> (8 * i)));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(type >> (8 * i)));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes RawFrame(std::uint32_t type, Bytes body) {
    // Read before the move below, since the size of a moved-from vector can't be relied on.
    auto length = static_cast<std::uint32_t>(body.size());
    return RawFrame(length, type, std::move(body));
}

TEST(FrameCodec, EveryFrameTypeSurvivesARoundTrip) {
    // The 8 bytes taken off besides the header are the copy-data identifier, so this frame lands
    // exactly on the limit.
    const Bytes largest(MaxFrameBytes - FrameHeaderBytes - 8, 0xA5);
    const Bytes someBytes{0, 1, 0xFF, 0x80};
    // The edge values are empty texts, a surrogate pair, an identifier wider than 32 bits and the
    // smallest result. The s suffix keeps the text after the embedded NUL, which a plain literal
    // would lose.
    const Frame frames[] = {
        QueryFrame(),
        IdentityFrame(u"QUILTPAGE", u"Quiltpage"),
        IdentityFrame(u"", u""),
        IdentityFrame(u"K\u00e4sten", u"\U0001F600 \uFFFF \0x"s),
        CopyDataFrame(0, {}),
        CopyDataFrame(0xFEDCBA9876543210ull, someBytes),
        CopyDataFrame(1, largest),
        ForegroundFrame(0),
        ForegroundFrame(ForegroundWithOwned),
        ResultFrame(-1),
        ResultFrame(INT64_MIN),
    };
    for (const Frame& frame : frames) {
        Bytes bytes = Encoded(frame);
        DecodeResult decoded = DecodeFrame(bytes);
        ASSERT_EQ(decoded.status, DecodeStatus::Complete) << static_cast<int>(frame.type);
        EXPECT_EQ(decoded.consumed, bytes.size());
        EXPECT_EQ(decoded.frame, frame);
    }
}

TEST(FrameCodec, WaitsForTheWholeFrameAndTakesOnlyTheFirst) {
    Bytes first = Encoded(IdentityFrame(u"QUILTPAGE", u"Quiltpage"));
    // Cuts the frame at every length from 0 to one byte short, so inside the header as well as the
    // body.
    for (std::size_t size = 0; size < first.size(); ++size)
        EXPECT_EQ(DecodeFrame(std::span(first).first(size)).status, DecodeStatus::NeedMore) << size;

    // With two frames back to back, consumed must stop at the end of the first, as that is where a
    // reader finds the next one.
    Bytes stream = first;
    Bytes second = Encoded(ForegroundFrame(1));
    stream.insert(stream.end(), second.begin(), second.end());
    DecodeResult decoded = DecodeFrame(stream);
    ASSERT_EQ(decoded.status, DecodeStatus::Complete);
    EXPECT_EQ(decoded.consumed, first.size());
    EXPECT_EQ(decoded.frame.title, u"Quiltpage");
}

TEST(FrameCodec, RejectsEachMalformedForm) {
    struct Case {
        const char* name;
        Bytes bytes;
        FrameFault fault;
    };
    // An identity body is a count of 16-bit units and the class text, then the same for the title.
    // A count of 0xFFFFFFFF doubled in 32 bits would wrap to 0xFFFFFFFE, so the length check must
    // not be fooled by it.
    const Case cases[] = {
        // Oversized is known from the header alone, before any of the body has arrived.
        {"announces more than the limit", RawFrame(MaxFrameBytes - FrameHeaderBytes + 1, 3, {}), FrameFault::Oversized},
        {"announces 4 GiB", RawFrame(0xFFFFFFFFu, 1, {}), FrameFault::Oversized},
        {"type 0", RawFrame(0, {}), FrameFault::UnknownType},
        {"type past the last", RawFrame(6, {}), FrameFault::UnknownType},
        {"query with a body", RawFrame(1, {0}), FrameFault::BadBody},
        {"identity without texts", RawFrame(2, {}), FrameFault::BadBody},
        {"identity class longer than body", RawFrame(2, {5, 0, 0, 0, 'A', 0}), FrameFault::BadBody},
        {"identity class count overflowing", RawFrame(2, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), FrameFault::BadBody},
        {"identity odd byte in text", RawFrame(2, {1, 0, 0, 0, 'A', 0, 'B', 0, 0, 0, 0}), FrameFault::BadBody},
        {"identity without title", RawFrame(2, {1, 0, 0, 0, 'A', 0}), FrameFault::BadBody},
        {"identity trailing bytes", RawFrame(2, {0, 0, 0, 0, 0, 0, 0, 0, 9}), FrameFault::BadBody},
        {"copy-data without identifier", RawFrame(3, {1, 2, 3, 4, 5, 6, 7}), FrameFault::BadBody},
        {"foreground without flags", RawFrame(4, {}), FrameFault::BadBody},
        {"foreground unknown flag", RawFrame(4, {2, 0, 0, 0}), FrameFault::BadBody},
        {"foreground trailing bytes", RawFrame(4, {1, 0, 0, 0, 0}), FrameFault::BadBody},
        {"result short", RawFrame(5, {1, 2, 3, 4, 5, 6, 7}), FrameFault::BadBody},
        {"result long", RawFrame(5, {1, 2, 3, 4, 5, 6, 7, 8, 9}), FrameFault::BadBody},
    };
    for (const Case& c : cases) {
        DecodeResult decoded = DecodeFrame(c.bytes);
        EXPECT_EQ(decoded.status, DecodeStatus::Malformed) << c.name;
        EXPECT_EQ(decoded.fault, c.fault) << c.name;
    }
}

TEST(FrameCodec, RefusesToEncodeWhatExceedsTheLimit) {
    const Bytes fits(MaxFrameBytes - FrameHeaderBytes - 8, 1);
    const Bytes tooMany(fits.size() + 1, 1);
    EXPECT_EQ(Encoded(CopyDataFrame(0, fits)).size(), MaxFrameBytes);
    EXPECT_FALSE(EncodeFrame(CopyDataFrame(0, tooMany)).has_value());
    // Half the limit in two-byte units already fills the limit before the header and counts are
    // added.
    EXPECT_FALSE(EncodeFrame(IdentityFrame(std::u16string(MaxFrameBytes / 2, u'x'), u"")).has_value());
}

}  // namespace
}  // namespace device
