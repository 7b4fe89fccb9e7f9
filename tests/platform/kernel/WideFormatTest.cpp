/*
 * Checks the wide printf-style formatter and the small string helpers against literal results. The
 * Format helper runs one conversion in a roomy buffer, so the conversion table looks only at the
 * text produced. Truncation is tested separately by calling the formatter directly on buffers of
 * rising size, with guard cells around them. The helpers are then checked for null input, cutting,
 * ordering and case folding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/api/kernel.h"

namespace {

// Arguments are taken by value, so string literals decay to the pointers a variadic call needs.
// The result is copied up to its terminator, and an output that does not fit in 128 units shows up
// as a negative count.
template <typename... Args>
std::u16string Format(const char16_t* format, Args... args) {
    WCHAR buffer[128];
    int n = wnsprintfW(buffer, 128, format, args...);
    EXPECT_GE(n, 0);
    return buffer;
}

}  // namespace

TEST(WideFormatTest, Conversions) {
    struct Case {
        std::u16string got;
        std::u16string expected;
    };
    // A star takes its width or precision from the arguments before the value: 4, 7 prints 7 in
    // four columns, and 2, "xyz" prints "xy". A null string prints as "(null)", and an unknown
    // conversion or a lone percent sign at the end is copied as written.
    const Case cases[] = {
        {Format(u"%s\\%s%d.html", u"\\docs", u"Default", 3), u"\\docs\\Default3.html"},
        {Format(u"Error: %d", -5), u"Error: -5"},
        {Format(u"%d %d", INT_MIN, INT_MAX), u"-2147483648 2147483647"},
        {Format(u"%u", 4294967295u), u"4294967295"},
        {Format(u"%x %X %#x", 0xbeefu, 0xbeefu, 255u), u"beef BEEF 0xff"},
        {Format(u"%c%c", u'A', u'\u00e9'), u"A\u00e9"},
        {Format(u"%ls|%ws", u"long", u"wide"), u"long|wide"},
        {Format(u"%hs", "narrow"), u"narrow"},
        {Format(u"100%%"), u"100%"},
        {Format(u"[%5d][%-5d][%05d]", 42, 42, -42), u"[   42][42   ][-0042]"},
        {Format(u"[%8s][%-8s][%.3s]", u"abc", u"abc", u"abcdef"), u"[     abc][abc     ][abc]"},
        {Format(u"[%*d][%.*s]", 4, 7, 2, u"xyz"), u"[   7][xy]"},
        {Format(u"[%3c]", u'z'), u"[  z]"},
        {Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {Format(u"%q stays"), u"%q stays"},
        {Format(u"trailing %"), u"trailing %"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(WideFormatTest, NeverWritesPastTheBufferAndAlwaysTerminates) {
    // Guard cells either side show a write outside the buffer.
    for (int size = 1; size <= 12; ++size) {
        SCOPED_TRACE(size);
        // The buffer under test starts at cell 1, leaving cell 0 as a guard. At the largest size,
        // 12, it ends at cell 12 and cells 13 to 15 still guard the far side.
        WCHAR cells[16];
        for (WCHAR& c : cells) c = u'#';
        int n = wnsprintfW(cells + 1, size, u"%s-%d", u"abcd", 12345);
        std::u16string full = u"abcd-12345";
        // The full text has 10 units and needs 11 with its terminator. Size 11 is the first that
        // fits; size 10 returns -1 and leaves "abcd-1234".
        if (size > static_cast<int>(full.size())) {
            EXPECT_EQ(n, static_cast<int>(full.size()));
            EXPECT_EQ(std::u16string(cells + 1), full);
        } else {
            EXPECT_EQ(n, -1);  // cut
            EXPECT_EQ(std::u16string(cells + 1), full.substr(0, static_cast<std::size_t>(size - 1)));
        }
        EXPECT_EQ(cells[0], u'#');
        for (int i = size + 1; i < 16; ++i) EXPECT_EQ(cells[i], u'#') << i;
    }
    // With no capacity there is no room even for the terminator, so the cell must keep its value.
    WCHAR untouched = u'#';
    EXPECT_EQ(wnsprintfW(&untouched, 0, u"x"), -1);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(wnsprintfW(nullptr, 10, u"x"), -1);
}

TEST(WideFormatTest, StringHelpers) {
    WCHAR buffer[8];
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    // The count includes the terminator, so 4 copies three characters.
    EXPECT_EQ(std::u16string(lstrcpynW(buffer, u"abcdefghij", 4)), u"abc");
    EXPECT_EQ(std::u16string(lstrcpynW(buffer, u"ab", 8)), u"ab");
    EXPECT_EQ(std::u16string(lstrcatW(lstrcpyW(buffer, u"ab"), u"cd")), u"abcd");
    EXPECT_LT(lstrcmpW(u"abc", u"abd"), 0);
    EXPECT_GT(lstrcmpW(u"b", u"abc"), 0);
    // A null string compares as an empty one.
    EXPECT_EQ(lstrcmpW(u"", nullptr), 0);
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    // The pairs lie at different distances: U+0100 is next to its small letter, U+0416 is 0x20
    // away and U+0401 is 0x50 away. One fixed offset could not fold them all.
    const Case folding[] = {
        {u"HTML", u"html", 0},     {u"\u00c9t\u00c9", u"\u00e9t\u00e9", 0}, {u"\u0178", u"\u00ff", 0},
        {u"\u0100", u"\u0101", 0}, {u"\u0139", u"\u013a", 0},           {u"\u0391", u"\u03b1", 0},
        {u"\u0416", u"\u0436", 0}, {u"\u0401", u"\u0451", 0},           {u"a", u"B", -1},
        {u"\u00d7", u"\u00f7", -1},  // multiplication and division signs are no letter pair
    };
    for (const Case& c : folding) {
        int result = lstrcmpiW(c.a, c.b);
        // Only the sign of a comparison is compared, so the result is reduced to -1, 0 or 1 first.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << std::string(c.a, c.a + lstrlenW(c.a));
    }
}
