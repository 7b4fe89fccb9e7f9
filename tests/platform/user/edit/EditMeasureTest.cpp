// Every x measured from the marks kept along a line must be the x a fresh layout of the whole line
// gives, however the text changed in between, and a control changed while hidden must show the same
// as one changed in view.
#include "platform/user/edit/EditMeasure.h"

#include <random>
#include <string>

#include "platform/api/gdi.h"
#include "platform/user/edit/EditPainter.h"
#include "tests/platform/user/edit/EditTestSupport.h"

namespace {

class EditMeasureTest : public test::EditTest {
protected:
    device::EditState& State() { return *device::EditStateOf(edit); }

    // The caret and every position of its line against a layout of the whole line, positions found
    // from x, and the slice painting lays out.
    void ExpectKeptXExact(const char* step, std::size_t stride = 1) {
        SCOPED_TRACE(step);
        device::EditState& state = State();
        const std::size_t caret = state.caret;
        const std::size_t line = state.text.LineFromPosition(caret);
        const std::size_t start = state.text.LineStart(line);
        std::u16string units;
        std::vector<int> xs;
        device::LayoutLine(state, line, units, xs);
        // A caret inside a line break stands at the end of the line.
        ASSERT_EQ(device::CaretX(state, caret), xs[std::min(caret - start, units.size())]) << "caret " << caret;
        for (std::size_t i = 0; i < xs.size(); i += stride) {
            ASSERT_EQ(device::PositionX(state, start + i), xs[i]) << "position " << start + i;
            // Between the halves of a pair the x is the pair's; the position found is the pair's start.
            const std::size_t found = device::PositionAtX(state, line, xs[i]);
            ASSERT_EQ(xs[found - start], xs[i]) << "x " << xs[i];
        }
        device::LineSlice slice;
        const int left = xs.back() / 3;
        device::LayoutVisible(state, nullptr, line, left, left + 200, slice);
        ASSERT_LE(slice.start - start + slice.units.size(), units.size());
        for (std::size_t i = 0; i < slice.xs.size(); ++i) ASSERT_EQ(slice.xs[i], xs[slice.start - start + i]);
        ASSERT_LE(slice.xs.front(), std::max(left, 0));
        if (!slice.reachesEnd) {
            ASSERT_GT(slice.xs.back(), left + 200);
        }
    }
};

TEST_F(EditMeasureTest, KeptCaretXMatchesTheLayoutThroughRandomEdits) {
    // Wide and narrow letters, tabs, every kind of break, units above 255, and the halves of a pair
    // that may arrive in different replacements.
    const std::u16string alphabet = u"aWi\t\t\r\n\r\u00E9\u0416\xD83D\xDE00 ";
    std::mt19937 random(2024);
    LOGFONTW record{};
    record.lfHeight = -20;
    record.lfWeight = FW_BOLD;
    HFONT bigger = CreateFontIndirectW(&record);
    ASSERT_NE(bigger, nullptr);
    for (int round = 0; round < 400; ++round) {
        const unsigned action = random() % 20;
        const std::size_t length = State().text.Length();
        if (action == 0) {
            const DWORD start = static_cast<DWORD>(random() % (length + 1));
            Select(start, static_cast<DWORD>(std::min<std::size_t>(length, start + random() % 5)));
        } else if (action == 1) {
            const int stops[] = {static_cast<int>(8 + random() % 40), 90};
            Send(EM_SETTABSTOPS, 1 + random() % 2, reinterpret_cast<LPARAM>(stops));
        } else if (action == 2) {
            Send(WM_SETFONT, reinterpret_cast<WPARAM>(random() % 2 ? bigger : nullptr), 0);
        } else if (action == 3 && length > 0) {
            Send(WM_UNDO);
        } else {
            std::u16string piece;
            for (std::size_t n = random() % 9; n > 0; --n) piece += alphabet[random() % alphabet.size()];
            Replace(piece.c_str(), random() % 2 == 0);
        }
        ExpectKeptXExact(("round " + std::to_string(round)).c_str());
        if (HasFatalFailure()) break;
    }
    Send(WM_SETFONT, 0, 0);
    DeleteObject(bigger);
}

TEST_F(EditMeasureTest, MarksAlongALongLineStayExactThroughEdits) {
    // A line of many strides: edits before it, in it (before and after marks) and splitting it.
    const std::u16string alphabet = u"aWi\t\u00E9\u0416\xD83D\xDE00 ";
    std::mt19937 random(77);
    std::u16string line;
    for (std::size_t i = 0; i < 5 * device::MarkStride; ++i) line += alphabet[random() % alphabet.size()];
    Replace((u"first line\r\n" + line).c_str(), false);
    const std::size_t lineStart = 12;
    for (int round = 0; round < 14; ++round) {
        const std::size_t length = State().text.Length();
        const unsigned action = random() % 4;
        DWORD at = 0;
        if (action == 0) {
            at = static_cast<DWORD>(random() % lineStart);  // before the long line
        } else {
            at = static_cast<DWORD>(lineStart + random() % (length - lineStart + 1));
        }
        Select(at, at + (action == 1 ? static_cast<DWORD>(random() % 3) : 0));
        std::u16string piece;
        for (std::size_t n = random() % 4; n > 0; --n) piece += alphabet[random() % alphabet.size()];
        if (round == 10) piece = u"\r\n";
        Replace(piece.c_str(), false);
        Select(static_cast<DWORD>(std::min(State().text.Length(), lineStart + 4000)),
               static_cast<DWORD>(std::min(State().text.Length(), lineStart + 4000)));
        ExpectKeptXExact(("round " + std::to_string(round)).c_str(), 29);
        if (HasFatalFailure()) break;
    }
}

TEST_F(EditMeasureTest, BlocksSummedAlongALineAgreeWithItsLayout) {
    // Lines of many summing blocks, each with what must make a block fall back where it stands:
    // a tab at every offset, units just above 255, control characters, pairs and lone halves, units
    // the font lacks, letters first met inside a block, and letters measured ahead of the text.
    std::u16string tabs;
    for (std::size_t offset = 0; offset < 40; ++offset) tabs += std::u16string(offset % 17, u'm') + u'\t';
    std::u16string edges;
    for (char16_t unit : {u'\u00FF', u'\u00E9', u'\u0100', u'\u01FF', u'\u3069', u'\uFF41', u'\u0001', u'\u007F', u'\u009F', u'\u00A0'}) {
        edges += std::u16string(15, u'i') + unit + std::u16string(16, u'W') + unit + unit;
    }
    edges += u' ' + edges;  // again with every unit known, at other offsets in the blocks
    std::u16string pairs;
    for (std::size_t offset = 0; offset < 20; ++offset) {
        pairs += std::u16string(offset, u'a') + u"\xD83D\xDE00" + std::u16string(offset % 3, u'b') + u'\xD83D';
        pairs += std::u16string(16, u'c') + u'\xDE00';
    }
    std::u16string lacking;
    for (int round = 0; round < 30; ++round) lacking += u"abcdefghijklmnop\u4E2D\u0E01\u2603qrstuvwxyz";
    std::u16string firstMet = std::u16string(48, u'x');
    for (char16_t unit = u'!'; unit < u'~'; ++unit) firstMet += std::u16string(20, u'x') + unit;
    // Blocks of one unit each, for every unit below 256, beside the ends of any range of one width.
    std::u16string everyUnit;
    for (int round = 0; round < 2; ++round) {
        for (char16_t unit = 1; unit < 256; ++unit) {
            if (unit != u'\t') everyUnit += std::u16string(40, unit);
        }
    }
    // Long enough for the units between two of one width to be measured ahead of the text.
    std::u16string ahead;
    for (std::size_t i = 0; i < (std::size_t{1} << 17) + 40; ++i) ahead += u"il";
    for (int round = 0; round < 300; ++round) ahead += u"jk{|}";
    const std::u16string lines[] = {tabs, edges, pairs, lacking, firstMet, std::u16string(3 * device::MarkStride, u'W'), everyUnit, ahead};

    LOGFONTW record{};
    record.lfHeight = -17;
    record.lfPitchAndFamily = VARIABLE_PITCH;
    HFONT proportional = CreateFontIndirectW(&record);
    ASSERT_NE(proportional, nullptr);
    record.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    HFONT fixed = CreateFontIndirectW(&record);
    ASSERT_NE(fixed, nullptr);
    const int stops[] = {13, 40};
    for (HFONT font : {HFONT{}, proportional, fixed}) {
        Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        Send(EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
        for (const std::u16string& line : lines) {
            SetText(u"before\r\n" + line + u"\r\nafter");
            const std::size_t end = 8 + line.size();
            Select(static_cast<DWORD>(end), static_cast<DWORD>(end));
            // The caret's x is measured first, with no advance known; every other then finds them.
            device::ForgetMeasures(State());
            ExpectKeptXExact("from cold", line.size() > 100000 ? 997 : 1);
            if (HasFatalFailure()) return;
        }
    }
    Send(WM_SETFONT, 0, 0);
    DeleteObject(proportional);
    DeleteObject(fixed);
}

TEST_F(EditMeasureTest, AppendingInChunksScrollsAsOneWholeInsertion) {
    // The loading pattern: small chunks at the caret. The view must end where one insertion leaves it.
    std::u16string text;
    for (int i = 0; i < 60; ++i) text += std::u16string(static_cast<std::size_t>(20 + i * 7 % 90), u'm') + u"\t|\r\n";
    text += u"the last line, long enough to scroll sideways: " + std::u16string(80, u'w');
    for (std::size_t pos = 0; pos < text.size(); pos += 64) Replace(text.substr(pos, 64).c_str(), false);
    const std::size_t firstLine = State().firstLine;
    const int xOffset = State().xOffset;
    EXPECT_GT(firstLine, 0u);
    EXPECT_GT(xOffset, 0);

    SetText(u"");
    Replace(text.c_str(), false);
    EXPECT_EQ(State().firstLine, firstLine);
    EXPECT_EQ(State().xOffset, xOffset);
}

TEST_F(EditMeasureTest, AControlChangedWhileHiddenShowsWhatOneChangedInViewShows) {
    DestroyWindow(edit);
    const RECT left{0, 0, 120, 100};
    const RECT right{120, 0, 240, 100};
    HWND shown = MakeEdit(test::DocumentStyle, left);
    HWND hidden = MakeEdit(test::DocumentStyle & ~WS_VISIBLE, right);
    Pump();
    for (HWND target : {shown, hidden}) {
        for (int i = 0; i < 40; ++i) {
            const std::u16string line = u"line " + std::u16string(static_cast<std::size_t>(i % 23), u'x') + u"\r\n";
            SendMessageW(target, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        SendMessageW(target, EM_SETSEL, 30, 60);
    }
    SetFocus(nullptr);
    Pump();
    ShowWindow(hidden, SW_SHOW);
    Pump();
    HDC screen = GetDC(nullptr);
    int differing = 0;
    for (int y = left.top; y < left.bottom; ++y) {
        for (int x = left.left; x < left.right; ++x) differing += GetPixel(screen, x, y) != GetPixel(screen, x + 120, y);
    }
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(SendMessageW(shown, EM_GETFIRSTVISIBLELINE, 0, 0), SendMessageW(hidden, EM_GETFIRSTVISIBLELINE, 0, 0));
}

}  // namespace
