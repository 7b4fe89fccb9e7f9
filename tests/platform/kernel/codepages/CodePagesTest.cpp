#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "platform/api/kernel.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/codepages/HostCodePage.h"

namespace {

const UINT AllPages[] = {CP_UTF8, CP_WINDOWS_1252, CP_ISO_8859_1};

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
    char item[4];
    for (unsigned char b : bytes) {
        std::snprintf(item, sizeof item, "%02x ", b);
        out += item;
    }
    return out;
}

class CodePagesTest : public ::testing::Test {
protected:
    void TearDown() override { device::Options().codePage = 0; }
};

}  // namespace

TEST_F(CodePagesTest, DecodesValidText) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string text;
    };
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
        EXPECT_EQ(MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                      nullptr, 0),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
}

TEST_F(CodePagesTest, EveryByteSequenceRoundTripsInEveryPage) {
    for (UINT page : AllPages) {
        SCOPED_TRACE(page);
        std::string all;
        for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
        EXPECT_EQ(Encode(page, Decode(page, all)), all);
    }
    // Every pair of bytes, and every pair followed by each class of third byte, in UTF-8.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            for (const char* tail : {"", "\x80", "\xBF", "\x80\x80", "A"}) {
                std::string bytes{static_cast<char>(first), static_cast<char>(second)};
                bytes += tail;
                std::string back = Encode(CP_UTF8, Decode(CP_UTF8, bytes));
                if (back != bytes) FAIL() << Hex(bytes) << "came back as " << Hex(back);
            }
        }
    }
    std::mt19937 random(20261218);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(1 + random() % 40, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 0x80 : random() % 256);
        for (UINT page : AllPages) {
            if (Encode(page, Decode(page, bytes)) != bytes) FAIL() << page << ": " << Hex(bytes);
        }
    }
}

TEST_F(CodePagesTest, CountsBuffersAndTerminators) {
    const char* text = "h\xC3\xA9llo";  // 5 characters, 6 bytes
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 6);  // with the terminator
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 6, nullptr, 0), 5);

    WCHAR exact[6];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, exact, 6), 6);
    EXPECT_EQ(std::u16string(exact), u"h\u00e9llo");
    WCHAR small[5];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const WCHAR* wide = u"\u20ac1";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_WINDOWS_1252, 0, wide, -1, nullptr, 0, nullptr, nullptr), 3);
    char bytes[4];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, bytes, 4, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes, 4), "\xE2\x82\xAC" "1");
}

TEST_F(CodePagesTest, UnrepresentableCharactersFailInsteadOfTurningIntoQuestionMarks) {
    struct Case {
        UINT page;
        std::u16string text;
    };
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
        EXPECT_EQ(WideCharToMultiByte(c.page, 0, c.text.data(), static_cast<int>(c.text.size()), nullptr, 0, nullptr,
                                      nullptr),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
    // An explicit stand-in is honoured and reported.
    char out[4] = {};
    BOOL used = FALSE;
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
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CodePagesTest, CodePageZeroFollowsTheLocaleUnlessTheOptionSaysOtherwise) {
    struct Case {
        const char* codeset;
        unsigned page;
    };
    const Case cases[] = {
        {"UTF-8", 65001}, {"utf8", 65001}, {"ANSI_X3.4-1968", 65001}, {"ISO-8859-15", 65001},
        {"ISO-8859-1", 28591}, {"iso88591", 28591}, {"CP1252", 1252}, {"windows-1252", 1252},
    };
    for (const Case& c : cases) EXPECT_EQ(device::CodePageForCodeset(c.codeset), c.page) << c.codeset;

    struct Option {
        const char* text;
        std::optional<int> page;
    };
    const Option options[] = {
        {"utf-8", 65001}, {"UTF8", 65001}, {"1252", 1252}, {"Windows-1252", 1252}, {"28591", 28591},
        {"latin1", 28591}, {"locale", 0}, {"0", 0}, {"437", std::nullopt}, {"", std::nullopt}, {"utf-16", std::nullopt},
    };
    for (const Option& o : options) EXPECT_EQ(device::CodePageFromOption(o.text), o.page) << o.text;

    device::Options().codePage = 0;
    EXPECT_EQ(GetACP(), device::HostCodePage());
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
    EXPECT_EQ(MultiByteTrailingPartial(CP_UTF8, nullptr, 0), 0);
}

TEST_F(CodePagesTest, ChunkedDecodingWithCarryEqualsWholeDecoding) {
    // A reader taking fixed chunks and carrying the partial tail never splits a character.
    std::mt19937 random(7);
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xE2\x82", "\r\n"};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        for (int i = 0; i < 60; ++i) bytes += pieces[random() % std::size(pieces)];
        const int chunk = 1 + static_cast<int>(random() % 7);
        std::u16string chunked;
        std::string carry;
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(chunk)) {
            std::string piece = carry + bytes.substr(at, static_cast<std::size_t>(chunk));
            bool last = at + static_cast<std::size_t>(chunk) >= bytes.size();
            int keep = last ? 0 : MultiByteTrailingPartial(CP_UTF8, piece.data(), static_cast<int>(piece.size()));
            carry = piece.substr(piece.size() - static_cast<std::size_t>(keep));
            piece.resize(piece.size() - static_cast<std::size_t>(keep));
            if (!piece.empty()) chunked += Decode(CP_UTF8, piece);
        }
        ASSERT_EQ(chunked, Decode(CP_UTF8, bytes)) << Hex(bytes) << " chunk " << chunk;
    }
}
