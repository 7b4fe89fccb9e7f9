// Seeded random frames, whole and damaged, through the decoder: it must never read out of bounds
// (the sanitizer build checks that), and whatever it accepts must be a frame it could have sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/shell/instance/FrameCodec.h"

namespace device {
namespace {

using Bytes = std::vector<std::uint8_t>;

Frame RandomFrame(std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    auto text = [&] {
        std::u16string s(static_cast<std::size_t>(length(random)), u'a');
        for (auto& c : s) c = static_cast<char16_t>(unit(random));
        return s;
    };
    switch (kind(random)) {
        case 0: return QueryFrame();
        case 1: return IdentityFrame(text(), text());
        case 2: {
            Bytes data(static_cast<std::size_t>(length(random) * 7));
            for (auto& b : data) b = static_cast<std::uint8_t>(random());
            return CopyDataFrame(random(), data);
        }
        case 3: return ForegroundFrame(static_cast<std::uint32_t>(random()));
        default: return ResultFrame(static_cast<std::int64_t>(random()) - (1LL << 31));
    }
}

Bytes Damaged(Bytes bytes, std::mt19937& random) {
    std::uniform_int_distribution<int> how(0, 3);
    switch (how(random)) {
        case 0:  // flip a few bytes, the header included
            for (int i = 0; i < 3 && !bytes.empty(); ++i) bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1: bytes.resize(random() % (bytes.size() + 1)); break;
        case 2:
            for (int i = 0; i < 9; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
            break;
        default:  // a header that lies about the body's length
            if (bytes.size() >= 4) bytes[random() % 4] = static_cast<std::uint8_t>(random());
            break;
    }
    return bytes;
}

void CheckDecode(const Bytes& bytes) {
    DecodeResult result = DecodeFrame(bytes);
    switch (result.status) {
        case DecodeStatus::Complete: {
            ASSERT_GE(result.consumed, FrameHeaderBytes);
            ASSERT_LE(result.consumed, bytes.size());
            ASSERT_LE(result.consumed, MaxFrameBytes);
            // What was accepted encodes back to exactly the bytes it came from.
            auto again = EncodeFrame(result.frame);
            ASSERT_TRUE(again.has_value());
            ASSERT_EQ(*again, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(result.consumed)));
            break;
        }
        case DecodeStatus::Malformed: ASSERT_NE(result.fault, FrameFault::None); break;
        case DecodeStatus::NeedMore: ASSERT_LT(bytes.size(), MaxFrameBytes); break;
    }
}

TEST(FrameFuzz, RandomBytesNeverCrashTheDecoder) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes(random() % 64);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // Often a small plausible body length, so the body layouts are reached too.
        if (bytes.size() >= 8 && round % 2 == 0) {
            const std::uint32_t body = static_cast<std::uint32_t>(bytes.size() - 8);
            for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(body >> (8 * i));
            bytes[4] = static_cast<std::uint8_t>(1 + random() % 6);
            bytes[5] = bytes[6] = bytes[7] = 0;
        }
        ASSERT_NO_FATAL_FAILURE(CheckDecode(bytes)) << "round " << round;
    }
}

TEST(FrameFuzz, DamagedValidFramesAreDecodedOrRefusedNeverMisread) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        auto encoded = EncodeFrame(RandomFrame(random));
        ASSERT_TRUE(encoded.has_value());
        ASSERT_NO_FATAL_FAILURE(CheckDecode(*encoded));
        ASSERT_NO_FATAL_FAILURE(CheckDecode(Damaged(*encoded, random))) << "round " << round;
    }
}

}  // namespace
}  // namespace device
