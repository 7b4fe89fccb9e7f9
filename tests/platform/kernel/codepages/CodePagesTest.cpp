/*
 * Checks conversion between bytes and UTF-16 for UTF-8, Windows-1252 and ISO-8859-1. The rule
 * behind most tests is that decoding loses nothing: a byte with no meaning becomes an escape unit
 * that encoding turns back into the same byte. Decode and Encode wrap the usual pair of calls, one
 * to measure and one to convert, and the tests compare them with tables, with an independent
 * encoder and with each other. Other tests cover strict mode, buffer limits, bad arguments, the
 * choice of default page, and characters split between reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/api/kernel.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/codepages/HostCodePage.h"

namespace {

// The round-trip tests run every page listed here, since each must give back any bytes it decoded.
const UINT AllPages[] = {CP_UTF8, CP_WINDOWS_1252, CP_ISO_8859_1};

// The first call only measures and the second fills a buffer of exactly that size, so both must
// agree on the count. A result of 0 means failure, and empty input also ends here because a length
// of 0 is refused.
std::u16string Decode(UINT page, const std::string& bytes, DWORD flags = 0) {
    int needed = MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (needed == 0) return u"<failed>";
    std::u16string text(static_cast<std::size_t>(needed), u'\0');
    int got = MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(), needed);
    EXPECT_EQ(got, needed);
    return text;
}

std::string Encode(UINT page, const std::u16string& text) {
    int needed = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (needed == 0) return "<failed>";
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    int got = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), bytes.data(), needed, nullptr,
                                  nullptr);
    EXPECT_EQ(got, needed);
    return bytes;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    // Room for two digits, the space and the terminator.
    char item[4];
    // Reading the bytes as unsigned keeps 0xC3 printing as "c3"; a sign-extended value would print
    // more digits and be cut.
    for (unsigned char b : bytes) {
        std::snprintf(item, sizeof item, "%02x ", b);
        out += item;
    }
    return out;
}

class CodePagesTest : public ::testing::Test {
protected:
    // The options outlive a test, so the page is set back to 0, the value that follows the locale,
    // before the next one runs.
    void TearDown() override { device::Options().codePage = 0; }
};

}  // namespace

TEST_F(CodePagesTest, DecodesValidText) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string text;
    };
    // Bytes 80 and 9F tell the two single-byte pages apart: 1252 maps them to U+20AC and U+0178,
    // ISO-8859-1 to the controls with the same numbers. A byte order mark is kept as U+FEFF, not
    // stripped.
    const Case cases[] = {
        {CP_UTF8, "a\r\n", u"a\r\n"},
        {CP_UTF8, "caf\xC3\xA9", u"caf\u00e9"},
        {CP_UTF8, "\xE2\x82\xAC", u"\u20ac"},
        {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {CP_UTF8, "\xEF\xBB\xBF", u"\uFEFF"},
        {CP_WINDOWS_1252, "\x80\x9F\xE9", u"\u20ac\u0178\u00e9"},
        {CP_ISO_8859_1, "\x80\x9F\xE9", u"\u0080\u009f\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(Decode(c.page, c.bytes), c.text);
        EXPECT_EQ(Encode(c.page, c.text), c.bytes);
    }
}

TEST_F(CodePagesTest, InvalidBytesDecodeToEscapesAndComeBackUnchanged) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string text;
    };
    // Each undecodable byte becomes one unit, 0xDC00 plus the byte, so 0x80 turns into U+DC80 and
    // 0xFF into U+DCFF. These are lone low surrogates, which valid UTF-8 never produces, so the
    // encoder can tell them from real text. A bad sequence is escaped byte by byte, and an
    // ordinary character after it, like the x, survives.
    const Case cases[] = {
        {CP_UTF8, "\x80", u"\xDC80"},                                  // stray continuation
        {CP_UTF8, "\xC0\x80", u"\xDCC0\xDC80"},                        // overlong
        {CP_UTF8, "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},              // overlong
        {CP_UTF8, "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},              // an encoded surrogate
        {CP_UTF8, "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},    // past U+10FFFF
        {CP_UTF8, "\xE2\x82x", u"\xDCE2\xDC82x"},                      // cut short
        {CP_UTF8, "\xFF\xFE", u"\xDCFF\xDCFE"},
        {CP_UTF8, "a\xC3", u"a\xDCC3"},
        {CP_WINDOWS_1252, "\x81\x8D\x8F\x90\x9D", u"\xDC81\xDC8D\xDC8F\xDC90\xDC9D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(Decode(c.page, c.bytes), c.text);
        EXPECT_EQ(Encode(c.page, c.text), c.bytes);
        // Strict mode refuses the same bytes already in the measuring call, so a caller learns of
        // bad input before allocating anything.
        EXPECT_EQ(MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                      nullptr, 0),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
}

namespace {

// UTF-8 as the standard encodes it, written out independently of the decoder under test.
std::string ReferenceUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte carries the top bits and the next byte the low six: U+00E9 gives 0xC0 | 3
        // = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three groups of 4, 6 and 6 bits: U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Four groups of 3, 6, 6 and 6 bits: U+1F600 splits into 0, 0x1F, 0x18 and 0, giving F0 9F
        // 98 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::u16string ReferenceUtf16(char32_t c) {
    // A surrogate value would pass straight through here, so the caller has to skip that range.
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    c -= 0x10000;
    // What is left after the subtraction has 20 bits, ten for each half. U+1F600 leaves 0xF600,
    // which gives 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

}  // namespace

TEST_F(CodePagesTest, Utf8DecodesAtAndBesideEveryBoundary) {
    struct Case {
        std::string bytes;
        std::u16string text;  // escapes where the bytes are no character
        int cutPartial;       // what a reader holds back when the last byte has not arrived yet
    };
    // Rows sit in pairs around each limit. E0 9F BF would be a three-byte form of a value that
    // fits in two, so it is escaped, while E0 A0 80 is U+0800, the first that needs three. ED 9F
    // BF is the last character before the surrogates, and F4 8F BF BF the last of all.
    const Case cases[] = {
        {"\xC1\xBF", u"\xDCC1\xDCBF", 0},                        // overlong two-byte form
        {"\xC2\x80", u"\u0080", 1},
        {"\xC2\xA0\xC2\xA9\xC2\xB0\xC2\xB1\xC2\xAB\xC2\xBB", u"\u00A0\u00A9\u00B0\u00B1\u00AB\u00BB", 1},
        {"\xC2\xBF", u"\u00BF", 1},
        {"\xC2\x7F", u"\xDCC2\x7F", 1},                          // continuation bytes are 80-BF
        {"\xC2\xC0", u"\xDCC2\xDCC0", 1},
        {"\xDF\x80", u"\u07C0", 1},
        {"\xDF\xBF", u"\u07FF", 1},
        {"\xE0\x9F\xBF", u"\xDCE0\xDC9F\xDCBF", 0},              // overlong three-byte form
        {"\xE0\xA0\x80", u"\u0800", 2},
        {"\xE1\x80\x80", u"\u1000", 2},
        {"\xE1\xBA\xA1", u"\u1EA1", 2},                          // Vietnamese
        {"\xE1\xBF\xBF", u"\u1FFF", 2},
        {"\xEC\xBF\xBF", u"\uCFFF", 2},
        {"\xED\x80\x80", u"\uD000", 2},
        {"\xED\x9F\xBF", u"\uD7FF", 2},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", 0},              // a surrogate
        {"\xED\xBF\xBF", u"\xDCED\xDCBF\xDCBF", 0},
        {"\xEE\x80\x80", u"\uE000", 2},
        {"\xEF\xBF\xBF", u"\uFFFF", 2},
        {"\xF0\x8F\xBF\xBF", u"\xDCF0\xDC8F\xDCBF\xDCBF", 0},    // overlong four-byte form
        {"\xF0\x90\x80\x80", u"\U00010000", 3},
        {"\xF1\x80\x80\x80", u"\U00040000", 3},
        {"\xF3\x80\x80\x80", u"\U000C0000", 3},
        {"\xF3\xBF\xBF\xBF", u"\U000FFFFF", 3},
        {"\xF4\x80\x80\x80", u"\U00100000", 3},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", 3},
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", 0},    // beyond U+10FFFF
        {"\xF5\x80\x80\x80", u"\xDCF5\xDC80\xDC80\xDC80", 0},
        {"\xF8\x88\x80\x80\x80", u"\xDCF8\xDC88\xDC80\xDC80\xDC80", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(Decode(CP_UTF8, c.bytes), c.text);
        EXPECT_EQ(Encode(CP_UTF8, c.text), c.bytes);
        std::string cut = "a";
        // Dropping the last byte imitates a read that ended too early; the "a" in front must not
        // be counted. E1 80 80 becomes a, E1, 80, and 2 bytes are held back. E0 9F can begin no
        // valid character, so nothing is. C2 7F loses its bad byte and leaves a lead still worth
        // waiting for, hence 1.
        cut.append(c.bytes, 0, c.bytes.size() - 1);
        EXPECT_EQ(MultiByteTrailingPartial(CP_UTF8, cut.data(), static_cast<int>(cut.size())), c.cutPartial);
    }
}

TEST_F(CodePagesTest, EveryCharacterDecodesFromItsUtf8AndBack) {
    std::string bytes;
    std::u16string text;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates D800 to DFFF are not characters and have no UTF-8 form, so the count jumps
        // over them.
        if (c == 0xD800) c = 0xE000;
        const std::string one = ReferenceUtf8(c);
        bytes += one;
        text += ReferenceUtf16(c);
        // Every beginning of a character is held back whole by a reader waiting for the rest.
        for (std::size_t cut = 1; cut < one.size(); ++cut) {
            const int partial = MultiByteTrailingPartial(CP_UTF8, one.data(), static_cast<int>(cut));
            // FAIL leaves the test at the first mismatch, where an expectation could report over a
            // million.
            if (partial != static_cast<int>(cut)) FAIL() << "U+" << std::hex << static_cast<unsigned>(c) << " cut after " << cut;
        }
    }
    // All the characters go through in one call, so each is also decoded right after its
    // neighbour. If this fails, encoding is not tried.
    ASSERT_EQ(Decode(CP_UTF8, bytes), text);
    EXPECT_EQ(Encode(CP_UTF8, text), bytes);
}

TEST_F(CodePagesTest, EveryByteSequenceRoundTripsInEveryPage) {
    for (UINT page : AllPages) {
        SCOPED_TRACE(page);
        std::string all;
        for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
        // All 255 nonzero bytes in one string, including those that 1252 leaves undefined and
        // those that are invalid in UTF-8.
        EXPECT_EQ(Encode(page, Decode(page, all)), all);
    }
    // Every pair of bytes, and every pair followed by each class of third byte, in UTF-8.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            for (const char* tail : {"", "\x80", "\xBF", "\x80\x80", "A"}) {
                // The braces build a string of exactly these two bytes, zero bytes included; the
                // tails are then appended as ordinary terminated strings.
                std::string bytes{static_cast<char>(first), static_cast<char>(second)};
                bytes += tail;
                std::string back = Encode(CP_UTF8, Decode(CP_UTF8, bytes));
                if (back != bytes) FAIL() << Hex(bytes) << "came back as " << Hex(back);
            }
        }
    }
    std::mt19937 random(20261218);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 1 to 40 and never 0, because Decode answers empty input with its
        // failure marker.
        std::string bytes(1 + random() % 40, '\0');
        // A quarter of the bytes are forced into the upper half and the rest are uniform, so about
        // five in eight are 0x80 or above. That makes multi-byte sequences and broken ones
        // frequent.
        for (char& b : bytes) b = static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 0x80 : random() % 256);
        for (UINT page : AllPages) {
            if (Encode(page, Decode(page, bytes)) != bytes) FAIL() << page << ": " << Hex(bytes);
        }
    }
}

// A buffer with room for a unit a byte takes the one-pass decodings; one cut to the units needed takes
// the general loop. Both must give the same units, write nothing past them, and agree on failing
// strictly, wherever the character sits in runs of ASCII long and short enough to cross every
// vector width.
TEST_F(CodePagesTest, DecodingWithRoomForEveryByteMatchesDecodingIntoWhatIsNeeded) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string text;
        // Whether strict mode must accept the bytes; the text holds the escapes when it must not.
        bool valid;
    };
    const Case cases[] = {
        {CP_UTF8, "", u"", true},
        {CP_UTF8, "\xC3\xA9", u"\u00e9", true},
        {CP_UTF8, "\xE2\x82\xAC", u"\u20ac", true},
        {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600", true},
        {CP_UTF8, "\x80", u"\xDC80", false},        // stray continuation
        {CP_UTF8, "\xE2\x82", u"\xDCE2\xDC82", false},  // cut short by the ASCII after it
        {CP_WINDOWS_1252, "", u"", true},
        {CP_WINDOWS_1252, "\x80", u"\u20ac", true},
        {CP_WINDOWS_1252, "\x9F", u"\u0178", true},
        {CP_WINDOWS_1252, "\xA0\xFF", u"\u00a0\u00ff", true},
        {CP_WINDOWS_1252, "\x81", u"\xDC81", false},  // undefined in 1252
        {CP_WINDOWS_1252, "\x9D", u"\xDC9D", false},
        {CP_ISO_8859_1, "\x80\x9F\xFF", u"\u0080\u009f\u00ff", true},
    };
    for (const Case& c : cases) {
        // Lengths on both sides of 16, 32 and 64 put the special bytes before, across and after a
        // block edge, and leave remainders of different sizes.
        for (std::size_t ascii : {0, 1, 7, 15, 16, 17, 31, 32, 33, 63, 64}) {
            // The start, the middle and the end of the run. For very short runs these coincide,
            // which only repeats a case.
            for (std::size_t at : {std::size_t{0}, ascii / 2, ascii}) {
                std::string bytes(ascii, 'a');
                bytes.insert(at, c.bytes);
                std::u16string text(ascii, u'a');
                // The same index serves both strings because each ASCII character is one byte and
                // one unit.
                text.insert(at, c.text);
                // An empty case in an empty run leaves nothing to convert, and a length of 0 is an
                // error rather than an empty result.
                if (bytes.empty()) continue;
                SCOPED_TRACE(Hex(bytes));
                // With 16 letters and an e acute there are 18 bytes but 17 units, so the two rooms
                // differ. In the single-byte pages they are equal.
                for (std::size_t room : {bytes.size(), text.size()}) {
                    // Two extra units past the stated capacity stay as guards.
                    std::u16string out(room + 2, u'#');
                    const int length = static_cast<int>(bytes.size());
                    ASSERT_EQ(MultiByteToWideChar(c.page, 0, bytes.data(), length, out.data(), static_cast<int>(room)),
                              static_cast<int>(text.size()));
                    // Everything after the text must still be '#', both the guards and any room
                    // the text did not use. For 18 units of room and 17 of text, that is three.
                    EXPECT_EQ(out, text + std::u16string(room + 2 - text.size(), u'#'));
                    // The strict call writes to the same buffer, so it has to come after the
                    // comparison. Any nonzero count stands for acceptance.
                    EXPECT_EQ(MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, bytes.data(), length, out.data(),
                                                  static_cast<int>(room)) != 0,
                              c.valid);
                }
            }
        }
    }
}

TEST_F(CodePagesTest, CountsBuffersAndTerminators) {
    const char* text = "h\xC3\xA9llo";  // 5 characters, 6 bytes
    // A length of -1 means up to and including the terminator, which then counts in the result. An
    // explicit length converts just those bytes and adds none.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 6);  // with the terminator
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 6, nullptr, 0), 5);

    WCHAR exact[6];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, exact, 6), 6);
    EXPECT_EQ(std::u16string(exact), u"h\u00e9llo");
    WCHAR small[5];
    // Cleared first, so the code read afterwards must come from the call below and not from an
    // earlier failure.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const WCHAR* wide = u"\u20ac1";
    // The euro sign takes three bytes in UTF-8 and one in 1252. With the digit and the terminator
    // that makes 5 and 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_WINDOWS_1252, 0, wide, -1, nullptr, 0, nullptr, nullptr), 3);
    char bytes[4];
    // Three bytes would hold the euro sign but not the digit. The call returns 0 instead of a
    // partial count.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, bytes, 4, nullptr, nullptr), 4);
    // The literal is split because "\xAC1" would be read as a single, longer hex escape.
    EXPECT_EQ(std::string(bytes, 4), "\xE2\x82\xAC" "1");
}

TEST_F(CodePagesTest, UnrepresentableCharactersFailInsteadOfTurningIntoQuestionMarks) {
    struct Case {
        UINT page;
        std::u16string text;
    };
    // Escapes stand only for bytes 0x80 to 0xFF, so U+DC41 is no escape for 0x41 and is refused.
    // U+0081 fails in 1252 because the undefined byte 81 decodes to U+DC81, which leaves the
    // control itself without a byte.
    const Case cases[] = {
        {CP_WINDOWS_1252, u"a\u4e00"},
        {CP_WINDOWS_1252, u"\u0081"},  // a C1 control 1252 has no byte for
        {CP_ISO_8859_1, u"\u20ac"},
        {CP_UTF8, u"x\xD800y"},        // lone high surrogate
        {CP_UTF8, u"\xDC41"},          // low surrogate that escapes no high byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        SetLastError(0);
        // The measuring call already fails, so the caller never gets a size for text that cannot
        // be converted.
        EXPECT_EQ(WideCharToMultiByte(c.page, 0, c.text.data(), static_cast<int>(c.text.size()), nullptr, 0, nullptr,
                                      nullptr),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
    // An explicit stand-in is honoured and reported.
    char out[4] = {};
    BOOL used = FALSE;
    // Only the character 1252 lacks is replaced; the flag tells the caller that the output no
    // longer matches the input.
    EXPECT_EQ(WideCharToMultiByte(CP_WINDOWS_1252, 0, u"a\u4e00", 2, out, 4, "?", &used), 2);
    EXPECT_EQ(std::string(out, 2), "a?");
    EXPECT_TRUE(used);
}

TEST_F(CodePagesTest, BadArgumentsAreInvalidParameters) {
    WCHAR wide[4];
    char narrow[4];
    struct Case {
        const char* what;
        int result;
    };
    const Case cases[] = {
        {"unknown page", MultiByteToWideChar(437, 0, "a", 1, wide, 4)},
        {"empty input", MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4)},
        {"null input", MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 4)},
        {"null output with room", MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4)},
        {"unknown flag", MultiByteToWideChar(CP_UTF8, 0x1000, "a", 1, wide, 4)},
        {"wide to unknown page", WideCharToMultiByte(850, 0, u"a", 1, narrow, 4, nullptr, nullptr)},
        {"stand-in for UTF-8", WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, "?", nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, 0);
    }
    // Lengths below -1 and negative capacities: a call that took them would read or write out of
    // bounds, so each must fail before touching either buffer.
    struct Call {
        const char* what;
        // Held as a callable, so that the buffers can be filled and the last error cleared just
        // before each call runs.
        std::function<int()> call;
    };
    // Each row breaks one rule only. Where the capacity is wrong the length is valid, and -1
    // counts as valid because it asks for the terminated string.
    const Call calls[] = {
        {"length -2", [&] { return MultiByteToWideChar(CP_UTF8, 0, "ab", -2, wide, 4); }},
        {"least length", [&] { return MultiByteToWideChar(CP_UTF8, 0, "ab", INT_MIN, wide, 4); }},
        {"capacity -1", [&] { return MultiByteToWideChar(CP_UTF8, 0, "ab", 2, wide, -1); }},
        {"least capacity", [&] { return MultiByteToWideChar(CP_WINDOWS_1252, 0, "ab", -1, wide, INT_MIN); }},
        {"capacity -1 without a buffer", [&] { return MultiByteToWideChar(CP_UTF8, 0, "ab", 2, nullptr, -1); }},
        {"wide length -2", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"ab", -2, narrow, 4, nullptr, nullptr); }},
        {"least wide length",
         [&] { return WideCharToMultiByte(CP_WINDOWS_1252, 0, u"ab", INT_MIN, narrow, 4, nullptr, nullptr); }},
        {"narrow capacity -1", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"ab", 2, narrow, -1, nullptr, nullptr); }},
        {"least narrow capacity",
         [&] { return WideCharToMultiByte(CP_WINDOWS_1252, 0, u"ab", -1, narrow, INT_MIN, nullptr, nullptr); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(wide), std::end(wide), u'#');
        std::fill(std::begin(narrow), std::end(narrow), '#');
        SetLastError(0);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        // Intact fill characters show that the call was refused before it wrote anything.
        EXPECT_EQ(std::u16string(wide, 4), u"####");
        EXPECT_EQ(std::string(narrow, 4), "####");
    }
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CodePagesTest, CodePageZeroFollowsTheLocaleUnlessTheOptionSaysOtherwise) {
    struct Case {
        const char* codeset;
        unsigned page;
    };
    // Only names for ISO-8859-1 and 1252 select those pages. Plain ASCII and ISO-8859-15, which
    // has no page of its own here, fall back to UTF-8.
    const Case cases[] = {
        {"UTF-8", 65001}, {"utf8", 65001}, {"ANSI_X3.4-1968", 65001}, {"ISO-8859-15", 65001},
        {"ISO-8859-1", 28591}, {"iso88591", 28591}, {"CP1252", 1252}, {"windows-1252", 1252},
    };
    for (const Case& c : cases) EXPECT_EQ(device::CodePageForCodeset(c.codeset), c.page) << c.codeset;

    struct Option {
        const char* text;
        // An empty optional means the text was refused, which differs from 0, a valid choice that
        // follows the locale.
        std::optional<int> page;
    };
    const Option options[] = {
        {"utf-8", 65001}, {"UTF8", 65001}, {"1252", 1252}, {"Windows-1252", 1252}, {"28591", 28591},
        {"latin1", 28591}, {"locale", 0}, {"0", 0}, {"437", std::nullopt}, {"", std::nullopt}, {"utf-16", std::nullopt},
    };
    for (const Option& o : options) EXPECT_EQ(device::CodePageFromOption(o.text), o.page) << o.text;

    device::Options().codePage = 0;
    EXPECT_EQ(GetACP(), device::HostCodePage());
    // The option is read again on each call, so a change takes effect at once for GetACP and for
    // CP_ACP. Byte 80 decodes to the euro sign under 1252 and to an escape under UTF-8.
    device::Options().codePage = 1252;
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(Decode(CP_ACP, "\x80"), u"\u20ac");
    device::Options().codePage = 65001;
    EXPECT_EQ(Decode(CP_ACP, "\x80"), u"\xDC80");
    EXPECT_EQ(Encode(CP_ACP, u"\u20ac"), "\xE2\x82\xAC");
}

TEST_F(CodePagesTest, TrailingPartialSequences) {
    struct Case {
        UINT page;
        std::string bytes;
        int partial;
    };
    // Bytes are held back only while more input could still complete a character. Single-byte
    // pages never wait, so C3 at the end counts as finished there although UTF-8 would hold it.
    const Case cases[] = {
        {CP_UTF8, "abc", 0},
        {CP_UTF8, "a\xC3", 1},
        {CP_UTF8, "a\xE2\x82", 2},
        {CP_UTF8, "\xF0\x9F\x98", 3},
        {CP_UTF8, "\xE2\x82\xAC", 0},    // complete
        {CP_UTF8, "\xF0\x9F\x98\x80", 0},
        {CP_UTF8, "a\x80", 0},           // a stray continuation never completes
        {CP_UTF8, "a\xC0", 0},           // nor does a lead that is never valid
        {CP_UTF8, "a\xED\xA0", 0},       // nor an encoded surrogate
        {CP_UTF8, "\xE2\x82" "a", 0},
        {CP_WINDOWS_1252, "a\xC3", 0},
        {CP_ISO_8859_1, "\xE2\x82", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(MultiByteTrailingPartial(c.page, c.bytes.data(), static_cast<int>(c.bytes.size())), c.partial);
    }
    // A reader at the end of its input may have no buffer at all; that must count as nothing held
    // back.
    EXPECT_EQ(MultiByteTrailingPartial(CP_UTF8, nullptr, 0), 0);
}

TEST_F(CodePagesTest, ChunkedDecodingWithCarryEqualsWholeDecoding) {
    // A reader taking fixed chunks and carrying the partial tail never splits a character.
    std::mt19937 random(7);
    // Valid characters are mixed with a stray continuation and a cut sequence. Neighbours can also
    // join: E2 82 followed by the lone 80 makes a complete character.
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xE2\x82", "\r\n"};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        for (int i = 0; i < 60; ++i) bytes += pieces[random() % std::size(pieces)];
        // Chunks of 1 to 7 bytes split a four-byte character at every possible place, and the
        // smallest ones need several reads to complete it.
        const int chunk = 1 + static_cast<int>(random() % 7);
        std::u16string chunked;
        std::string carry;
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(chunk)) {
            std::string piece = carry + bytes.substr(at, static_cast<std::size_t>(chunk));
            bool last = at + static_cast<std::size_t>(chunk) >= bytes.size();
            // The last chunk holds nothing back, so an unfinished sequence at the end is decoded
            // to escapes, as it is in the whole text.
            int keep = last ? 0 : MultiByteTrailingPartial(CP_UTF8, piece.data(), static_cast<int>(piece.size()));
            // The carry has to be taken before the piece is shortened. With chunks of 2, a E2 82
            // AC arrives first as a E2: the "a" is decoded and E2 kept, and the next piece is the
            // complete E2 82 AC.
            carry = piece.substr(piece.size() - static_cast<std::size_t>(keep));
            piece.resize(piece.size() - static_cast<std::size_t>(keep));
            // With small chunks the whole piece may be held back, and Decode would add its failure
            // marker for empty input.
            if (!piece.empty()) chunked += Decode(CP_UTF8, piece);
        }
        ASSERT_EQ(chunked, Decode(CP_UTF8, bytes)) << Hex(bytes) << " chunk " << chunk;
    }
}
