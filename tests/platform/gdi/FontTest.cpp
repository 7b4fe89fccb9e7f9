// Fonts: the record round trip, which face a record gets, metrics and extents that agree.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/kernel/codepages/Utf8Codec.h"

using namespace gditest;

namespace {

// What fontconfig itself makes of a family name: the oracle the device must agree with.
std::u16string FontConfigFamily(const char* name) {
    // The device may answer from its kept matches without starting fontconfig; what this starts
    // is then this test's to end.
    static const bool started = [] {
        // The initializer of a function-local static runs once, so FcFini is registered a single
        // time however often the function is called.
        std::atexit(FcFini);
        return FcInit() == FcTrue;
    }();
    // An empty name stands for failure here and below; callers check for it where it would hide a
    // mismatch.
    if (!started) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    // FcFontMatch expects a pattern that has been through both the configuration's substitutions
    // and the defaults, so these two calls must come before it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::u16string family;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* value = nullptr;
        // The string belongs to the matched pattern, so it is decoded into a copy before the
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            family = device::DecodeUtf8(reinterpret_cast<const char*>(value));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

// Selects a font made from the record and asks the context for the name of the face it really got,
// which may differ from the name in the record.
std::u16string FaceOf(const LOGFONTW& record) {
    Canvas canvas(4, 4);
    Font font(record);
    const HGDIOBJ old = SelectObject(canvas.dc, font.handle);
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(canvas.dc, LF_FACESIZE, face);
    // The old font goes back before the Font destructor deletes the handle, so the font is not
    // deleted while selected. The other helpers and tests keep the same order.
    SelectObject(canvas.dc, old);
    return face;
}

struct Measured {
    TEXTMETRICW metrics{};
    // Measures in whatever font the canvas has selected at the time of the call, so callers must
    // select theirs first.
    int Width(Canvas& canvas, const std::u16string& text) const {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc, text.c_str(), static_cast<int>(text.size()), &size));
        return size.cx;
    }
};

// Works like FaceOf but returns the metrics. The context is created on each call, so a dpi changed
// between two calls shows in the second.
TEXTMETRICW MetricsOf(const LOGFONTW& record) {
    Canvas canvas(4, 4);
    Font font(record);
    const HGDIOBJ old = SelectObject(canvas.dc, font.handle);
    TEXTMETRICW metrics{};
    EXPECT_TRUE(GetTextMetricsW(canvas.dc, &metrics));
    SelectObject(canvas.dc, old);
    return metrics;
}

class FontTest : public GdiTest {};

TEST_F(FontTest, RecordComesBackByteForByte) {
    LOGFONTW record{};
    auto* bytes = reinterpret_cast<BYTE*>(&record);
    // Byte 0 is 3, byte 1 is 10, and the values wrap at 256. None of the 92 bytes comes out zero,
    // so the face name has no terminator inside the record.
    for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 3);  // garbage after the name too
    Font font(record);
    ASSERT_NE(font.handle, nullptr);
    LOGFONTW back{};
    // 92 bytes are 28 for the numeric fields and 64 for a name of 32 two-byte characters.
    EXPECT_EQ(GetObjectW(font.handle, sizeof back, &back), 92);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);

    // A short buffer gets the start of the record and nothing past it.
    BYTE shortBuffer[12] = {};
    // The filler makes byte 8 a marker: it keeps 0xEE only if the call stops after the 8 bytes
    // asked for.
    std::memset(shortBuffer, 0xEE, sizeof shortBuffer);
    EXPECT_EQ(GetObjectW(font.handle, 8, shortBuffer), 8);
    // bytes points into record itself, so this comparison must come before the loop below changes
    // the height.
    EXPECT_EQ(std::memcmp(shortBuffer, bytes, 8), 0);
    EXPECT_EQ(shortBuffer[8], 0xEE);
    // With no buffer the call reports the size a caller would need.
    EXPECT_EQ(GetObjectW(font.handle, 0, nullptr), 92);

    // Such a record still makes a usable font: a face, a bounded size, and text that measures.
    EXPECT_FALSE(FaceOf(record).empty());
    // The list copies the garbage height before the body overwrites it. The smallest value cannot
    // be negated in 32 bits, so code that turns a negative height positive meets its worst case
    // here.
    for (const LONG height : {record.lfHeight, LONG{-2147483647 - 1}, LONG{2147483647}}) {
        record.lfHeight = height;
        const TEXTMETRICW metrics = MetricsOf(record);
        EXPECT_GT(metrics.tmHeight, 0) << height;
        EXPECT_LT(metrics.tmHeight, 2000) << height;
    }
}

struct FaceCase {
    const char* name;
    // 0x31 in the cases is FIXED_PITCH (1) joined with FF_MODERN (0x30): pitch in the low bits,
    // family in the high four.
    BYTE pitchAndFamily;
    const char16_t* face;
    const char* expected;  // the fontconfig name whose match the face must be
};

TEST_F(FontTest, FaceFollowsNameThenPitchAndFamily) {
    const FaceCase cases[] = {
        {"default record: fixed pitch, modern", 0x31, u"", "monospace"},
        {"fixed pitch alone", FIXED_PITCH, u"", "monospace"},
        {"modern family alone", FF_MODERN, u"", "monospace"},
        {"roman", FF_ROMAN | VARIABLE_PITCH, u"", "serif"},
        {"swiss", FF_SWISS, u"", "sans-serif"},
        {"nothing asked", 0, u"", "sans-serif"},
        {"a face that exists", 0x31, u"Liberation Serif", "Liberation Serif"},
        {"a face in other letter case", 0, u"liberation serif", "Liberation Serif"},
        {"a missing face, fixed pitch", 0x31, u"No Such Face Anywhere", "monospace"},
        {"a missing face, roman", FF_ROMAN, u"No Such Face Anywhere", "serif"},
        {"a missing face, nothing else", 0, u"No Such Face Anywhere", "sans-serif"},
    };
    // The expected name is asked of fontconfig at run time, so the generic cases hold whatever
    // fonts the machine has behind "monospace", "serif" and "sans-serif".
    for (const FaceCase& c : cases) {
        const std::u16string expected = FontConfigFamily(c.expected);
        ASSERT_FALSE(expected.empty()) << "fontconfig matches nothing for " << c.expected;
        EXPECT_EQ(FaceOf(Record(-12, c.pitchAndFamily, c.face)), expected) << c.name;
    }
    // The loop would also pass if both sides fell back to the same substitute, so this line pins
    // the literal name.
    EXPECT_EQ(FaceOf(Record(-12, 0, u"Liberation Serif")), u"Liberation Serif");
}

TEST_F(FontTest, TextFaceTruncatesToTheBuffer) {
    Canvas canvas(4, 4);
    WCHAR face[5];
    // Filling with '#' first shows that the zero at the end was written by the call and was not
    // there before.
    std::fill(std::begin(face), std::end(face), u'#');
    // Room for 5 characters means 4 of the name and a terminator, and the count returned leaves
    // the terminator out.
    EXPECT_EQ(GetTextFaceW(canvas.dc, 5, face), 4);
    EXPECT_EQ(face[4], 0);
    EXPECT_EQ(GetTextFaceW(nullptr, 5, face), 0);
}

// What one enumeration gathers. Its address travels through the LPARAM, so it must outlive the
// call. The two vectors grow together, one entry per face.
struct Enumerated {
    std::vector<std::u16string> faces;
    std::vector<BYTE> pitchAndFamily;
    // The count is at least 1 when it is compared, so -1 never matches and the enumeration runs to
    // its end.
    int stopAfter = -1;
};

int CollectFace(const LOGFONTW* record, const TEXTMETRICW* metrics, DWORD type, LPARAM lParam) {
    auto* seen = reinterpret_cast<Enumerated*>(lParam);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(metrics->tmHeight, 0);
    // The face name sits at offset 28 of the record.
    const auto* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(record) + 28);
    seen->faces.emplace_back(face);
    seen->pitchAndFamily.push_back(record->lfPitchAndFamily);
    // A nonzero result asks for the next family and 0 ends the enumeration. With stopAfter 2 the
    // first face returns 1 and the second returns 0.
    return static_cast<int>(seen->faces.size()) == seen->stopAfter ? 0 : 1;
}

TEST_F(FontTest, EnumerationGivesEachFamilyOnceIncludingTheDefaultFace) {
    Canvas canvas(4, 4);
    Enumerated all;
    // The enumeration returns the callback's last result, so 1 means that it was not cut short.
    EXPECT_EQ(EnumFontFamiliesW(canvas.dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&all)), 1);
    ASSERT_FALSE(all.faces.empty());
    // A set drops repeats, so equal sizes mean that no family was listed twice.
    const std::set<std::u16string> unique(all.faces.begin(), all.faces.end());
    EXPECT_EQ(unique.size(), all.faces.size()) << "a family came twice";
    EXPECT_EQ(unique.count(u""), 0u);
    // The font dialog finds the face the default record really gets in this list.
    EXPECT_EQ(unique.count(FaceOf(Record(-12, 0x31))), 1u);
    EXPECT_EQ(unique.count(u"Liberation Mono"), 1u);

    // The request is in lower case but the record must carry the family's own spelling.
    Enumerated one;
    EXPECT_EQ(EnumFontFamiliesW(canvas.dc, u"liberation mono", CollectFace, reinterpret_cast<LPARAM>(&one)), 1);
    EXPECT_EQ(one.faces, std::vector<std::u16string>{u"Liberation Mono"});
    // Here the record's pitch bits use the LOGFONT meaning, where FIXED_PITCH stands for fixed;
    // the metrics use the opposite sense for their pitch bit.
    EXPECT_EQ(one.pitchAndFamily, std::vector<BYTE>{FIXED_PITCH | FF_MODERN});
    Enumerated serif;
    EnumFontFamiliesW(canvas.dc, u"Liberation Serif", CollectFace, reinterpret_cast<LPARAM>(&serif));
    EXPECT_EQ(serif.pitchAndFamily, std::vector<BYTE>{VARIABLE_PITCH | FF_ROMAN});

    Enumerated stopped;
    stopped.stopAfter = 2;
    // The 0 that the callback gave for the second face comes back as the result, and no third face
    // is collected.
    EXPECT_EQ(EnumFontFamiliesW(canvas.dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&stopped)), 0);
    EXPECT_EQ(stopped.faces.size(), 2u);
}

TEST_F(FontTest, HeightsAskForCharacterCellOrTheDevicesChoice) {
    // A negative height asks for the character size, which is the cell height less the internal
    // leading, so -12 must give a difference of exactly 12.
    const TEXTMETRICW character = MetricsOf(Record(-12, 0x31));
    EXPECT_EQ(character.tmAscent + character.tmDescent, character.tmHeight);
    EXPECT_EQ(character.tmHeight - character.tmInternalLeading, 12);
    EXPECT_GT(character.tmInternalLeading, 0) << "a 12-pixel character needs a taller cell";

    // A positive height asks for the whole cell, leading included. The cell may miss 20 by one
    // pixel through rounding, and the characters inside must be smaller than 20.
    const TEXTMETRICW cell = MetricsOf(Record(20, FF_SWISS));
    EXPECT_NEAR(cell.tmHeight, 20, 1);
    EXPECT_LT(cell.tmHeight - cell.tmInternalLeading, 20);

    // Height 0: the device's choice, which follows the dpi; a pixel height does not.
    const TEXTMETRICW chosen96 = MetricsOf(Record(0));
    const TEXTMETRICW fixed96 = MetricsOf(Record(-12));
    // The new dpi lasts until the end of the test, so the two readings to compare against are
    // taken before this line.
    ScopedScreen vga(480, 640, 192);
    const TEXTMETRICW chosen192 = MetricsOf(Record(0));
    // The two heights are rounded separately, hence the slack of 2: a cell of 15 pixels may become
    // 28 to 32.
    EXPECT_NEAR(chosen192.tmHeight, 2 * chosen96.tmHeight, 2);
    EXPECT_EQ(MetricsOf(Record(-12)).tmHeight, fixed96.tmHeight);
}

TEST_F(FontTest, MetricsReportStyleAndPitch) {
    const TEXTMETRICW mono = MetricsOf(Record(-12, 0x31));
    EXPECT_EQ(mono.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is set for variable pitch";
    EXPECT_EQ(mono.tmWeight, FW_NORMAL);
    EXPECT_LE(mono.tmAveCharWidth, mono.tmMaxCharWidth);
    const TEXTMETRICW sans = MetricsOf(Record(-12, FF_SWISS));
    EXPECT_NE(sans.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    // The mask 0xF0 drops the low pitch and technology bits and leaves the family.
    EXPECT_EQ(mono.tmPitchAndFamily & 0xF0, FF_MODERN);
    EXPECT_EQ(sans.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(MetricsOf(Record(-12, FF_ROMAN)).tmPitchAndFamily & 0xF0, FF_ROMAN);

    LOGFONTW styled = Record(-12, 0x31, u"", FW_BOLD);
    styled.lfUnderline = 1;
    styled.lfItalic = 1;
    const TEXTMETRICW bold = MetricsOf(styled);
    EXPECT_EQ(bold.tmWeight, FW_BOLD);
    EXPECT_EQ(bold.tmUnderlined, 1);
    EXPECT_EQ(bold.tmItalic, 1);
    // Only the underline changes between the two readings, so a result remembered by face, size
    // and style without it would still report 1 here.
    styled.lfUnderline = 0;  // the same face and size, but not underlined
    EXPECT_EQ(MetricsOf(styled).tmUnderlined, 0);
}

TEST_F(FontTest, ExtentsAddUpWithoutKerning) {
    Canvas canvas(4, 4);
    for (const LOGFONTW& record : {Record(-12, 0x31), Record(-13, FF_SWISS), Record(-16, FF_ROMAN)}) {
        Font font(record);
        const HGDIOBJ old = SelectObject(canvas.dc, font.handle);
        TEXTMETRICW metrics{};
        GetTextMetricsW(canvas.dc, &metrics);
        const Measured m;
        // "AV" and "To" are pairs that fonts commonly kern, so a width that used kerning would
        // fall short of the sum; "ab" is an ordinary pair beside them.
        for (const auto& [a, b] : {std::pair{u"A", u"V"}, std::pair{u"T", u"o"}, std::pair{u"a", u"b"}})
            EXPECT_EQ(m.Width(canvas, std::u16string(a) + b), m.Width(canvas, a) + m.Width(canvas, b));
        SIZE size{};
        GetTextExtentPoint32W(canvas.dc, u"Hello", 5, &size);
        EXPECT_EQ(size.cy, metrics.tmHeight);
        EXPECT_EQ(m.Width(canvas, u""), 0);

        // Partial extents and the fit count agree with the whole.
        int extents[5] = {};
        // The -1 cannot be a real count, so a call that left the variable alone would be noticed.
        int fit = -1;
        SIZE whole{};
        // The limit is exactly the width of "Hel", so three characters must fit: a character that
        // ends on the limit counts.
        ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, u"Hello", 5, m.Width(canvas, u"Hel"), &fit, extents, &whole));
        EXPECT_EQ(fit, 3);
        // Extents are running totals, so entry 2 is the width of the first three characters and
        // entry 4 that of the whole word, even though only three fit.
        EXPECT_EQ(extents[2], m.Width(canvas, u"Hel"));
        EXPECT_EQ(extents[4], whole.cx);
        EXPECT_EQ(whole.cx, size.cx);
        // Asked for only the fit, or only the extents, the answer is the same.
        int fitAlone = -1;
        ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, u"Hello", 5, m.Width(canvas, u"Hel"), &fitAlone, nullptr, nullptr));
        EXPECT_EQ(fitAlone, 3);
        int extentsAlone[5] = {};
        // With no fit count asked for, the limit of 0 plays no part and the five extents are
        // filled in all the same.
        ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, u"Hello", 5, 0, nullptr, extentsAlone, nullptr));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(extentsAlone[i], extents[i]) << i;
        SelectObject(canvas.dc, old);
    }
    Font mono(Record(-12, 0x31));
    const HGDIOBJ old = SelectObject(canvas.dc, mono.handle);
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas.dc, &metrics);
    const Measured m;
    // The narrowest and widest letters must advance alike in a fixed-pitch face, and that advance
    // must be the average width the metrics report.
    EXPECT_EQ(m.Width(canvas, u"iiii"), m.Width(canvas, u"WWWW"));
    EXPECT_EQ(m.Width(canvas, u"iiii"), 4 * metrics.tmAveCharWidth);
    SelectObject(canvas.dc, old);
}

TEST_F(FontTest, TabsExpandToTheGivenStops) {
    Canvas canvas(4, 4);
    Font font(Record(-12, FF_SWISS));
    const HGDIOBJ old = SelectObject(canvas.dc, font.handle);
    const Measured m;
    const int b = m.Width(canvas, u"b"), c = m.Width(canvas, u"c");
    // A single stop repeats: one tab brings "b" to 40 and a second tab to 80, provided that "a" is
    // narrower than 40.
    const int every40[] = {40};
    // The result packs the width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(GetTabbedTextExtentW(canvas.dc, u"a\tb", 3, 1, every40)), 40 + b);
    EXPECT_EQ(LOWORD(GetTabbedTextExtentW(canvas.dc, u"a\t\tb", 4, 1, every40)), 80 + b);
    // With several stops each is a position of its own: "b" starts at 30, and the next tab moves
    // "c" to 70 as long as "b" ends before that.
    const int stops[] = {30, 70};
    EXPECT_EQ(LOWORD(GetTabbedTextExtentW(canvas.dc, u"a\tb\tc", 5, 2, stops)), 70 + c);
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas.dc, &metrics);
    // With no stops given, tabs fall at every eight average character widths, so "b" starts at the
    // first of them.
    EXPECT_EQ(LOWORD(GetTabbedTextExtentW(canvas.dc, u"\tb", 2, 0, nullptr)), 8 * metrics.tmAveCharWidth + b);
    EXPECT_EQ(HIWORD(GetTabbedTextExtentW(canvas.dc, u"\tb", 2, 0, nullptr)), metrics.tmHeight);
    SelectObject(canvas.dc, old);
}

TEST_F(FontTest, DialogUnitsFollowTheDialogFontAndTheDpi) {
    // The integer division rounds to the nearest pixel: at 96 dpi (864 + 36) / 72 gives 12, and at
    // 192 dpi (1728 + 36) / 72 gives 24.
    const auto unitsAt = [](int dpi) {
        // The old dpi is put back when the lambda returns, so the two measurements do not affect
        // each other.
        ScopedScreen screen(240, 320, dpi);
        // 9 points: exactly twice the pixels at twice the dpi, so only the cell's rounding differs.
        LOGFONTW record = Record(-((9 * dpi + 36) / 72), 0, u"Tahoma");
        Font font(record);
        return device::DialogBaseUnits(font.handle);
    };
    const SIZE at96 = unitsAt(96), at192 = unitsAt(192);
    EXPECT_GT(at96.cx, 2);
    EXPECT_GT(at96.cy, 8);
    EXPECT_NEAR(at192.cx, 2 * at96.cx, 1);
    EXPECT_NEAR(at192.cy, 2 * at96.cy, 1);
    // Four horizontal dialog units make one base width and eight vertical ones make one base
    // height, so 4 across and 8 down must come back as the base units themselves.
    EXPECT_EQ(device::DialogRectToPixels(RECT{4, 8, 8, 16}, at96).left, at96.cx);
    EXPECT_EQ(device::DialogYToPixels(8, at96), at96.cy);
}

}  // namespace

namespace {

// The text drawn black on white in that font: its pixels, the count of dark ones, and its extent.
struct Drawn {
    // Row by row from the top, 200 by 60 entries, so two drawings can be compared with a single
    // ==.
    std::vector<COLORREF> pixels;
    int ink = 0;
    int width = 0;
};
Drawn DrawIn(const LOGFONTW& record, const std::u16string& text) {
    Canvas canvas(200, 60);
    Font font(record);
    const HGDIOBJ old = SelectObject(canvas.dc, font.handle);
    // Without a background box behind the text, the pixels that change are those of the glyphs.
    SetBkMode(canvas.dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc, text.c_str(), static_cast<int>(text.size()), &size);
    ExtTextOutW(canvas.dc, 4, 4, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    SelectObject(canvas.dc, old);
    Drawn drawn;
    drawn.width = size.cx;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            drawn.pixels.push_back(canvas.Pixel(x, y));
            // Black on white gives equal channels, so red alone tells the shade; below 128 counts
            // the darker half of the smoothed edges as ink.
            if (GetRValue(canvas.Pixel(x, y)) < 128) ++drawn.ink;
        }
    return drawn;
}

}  // namespace

// Faces with no bold style of their own, for which fontconfig's answer is to embolden.
TEST_F(FontTest, BoldIsDrawnBolderOnAFaceWithoutABoldStyle) {
    for (const char16_t* face : {u"WenQuanYi Micro Hei", u"Symbola"}) {
        std::string name;
        device::EncodeUtf8(face, name);
        SCOPED_TRACE(name);
        // If the face were missing, a substitute with a bold style of its own might be measured
        // instead, and the comparison would prove nothing about emboldening.
        ASSERT_EQ(FaceOf(Record(-16, 0, face)), face) << "make deps installs it";
        const Drawn regular = DrawIn(Record(-16, 0, face), u"Hamburg");
        const Drawn bold = DrawIn(Record(-16, 0, face, FW_BOLD), u"Hamburg");
        // Asks for over a fifth more dark pixels: 500 in the regular drawing need at least 601 in
        // the bold one. That leaves stray edge differences out of account.
        EXPECT_GT(bold.ink, regular.ink + regular.ink / 5);
        EXPECT_GE(bold.width, regular.width);
    }
}

TEST_F(FontTest, CharactersTheFaceLacksComeFromTheFaceFontConfigNamesForThem) {
    struct Case {
        const char* what;
        std::u16string text;
        // Hexadecimal code points separated by spaces, placed after ":charset=" in the name that
        // FontConfigFamily parses.
        const char* charset;  // the text's code points, as fontconfig is asked for them
    } cases[] = {
        {"CJK", u"\u4E2D\u6587", "4e2d 6587"},
        {"a symbol", u"\u26C4", "26c4"},
        {"an emoji beyond the first plane", u"\U0001F680", "1f680"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* generic : {"monospace", "sans-serif"}) {
            SCOPED_TRACE(generic);
            const LOGFONTW chosen = Record(-16, std::string(generic) == "monospace" ? 0x31 : FF_SWISS);
            const std::u16string provider =
                FontConfigFamily((std::string(generic) + ":charset=" + c.charset).c_str());
            // If the chosen face were also the provider, no fallback would take place and the
            // comparisons below would pass without testing it.
            ASSERT_NE(provider, FaceOf(chosen)) << "the chosen face has the text itself";
            // Asking for the provider by name gives a reference drawing made without fallback, to
            // hold the fallback drawing against.
            LOGFONTW other = Record(-16, 0, provider.c_str());
            const Drawn drawn = DrawIn(chosen, c.text);
            const Drawn expected = DrawIn(other, c.text);
            // Drawn as that face draws it, not as boxes, and measured in it too.
            EXPECT_TRUE(drawn.pixels == expected.pixels);
            EXPECT_EQ(drawn.width, expected.width);
            // In a mixed run "a" keeps the chosen face and the rest is measured in the provider,
            // so the widths must add up across the change of face.
            EXPECT_EQ(DrawIn(chosen, u"a" + c.text).width, DrawIn(chosen, u"a").width + expected.width);
        }
    }
    // Nothing has it: the face's own missing-glyph box, with a width.
    EXPECT_GT(DrawIn(Record(-16, 0x31), u"\U0010FFFD").width, 0);
}
