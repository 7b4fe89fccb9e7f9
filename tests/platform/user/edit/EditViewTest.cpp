// What the control shows and how the stylus and the scroll bars act on it, read back from the screen.
#include "platform/api/gdi.h"
#include "tests/platform/user/edit/EditTestSupport.h"

namespace {

using device::RawEventKind;

// Turns lines and columns of the text into client points and reads the outcome back as screen
// pixels. SetUp takes its measures after the base class has set up, since it needs the control's
// window.
class EditViewTest : public test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // The widths and heights are those of the system font, so lineHeight, averageWidth and
        // aWidth hold only while the control draws with that font.
        HDC dc = GetDC(edit);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        averageWidth = metrics.tmAveCharWidth;
        SIZE size{};
        GetTextExtentPoint32W(dc, u"a", 1, &size);
        aWidth = size.cx;
        ReleaseDC(edit, dc);
    }

    // The client point in the middle of line `line` (as shown), column boundary `column` of a line of a's.
    POINT At(int line, int column) const {
        return POINT{margin + column * aWidth, top + line * lineHeight + lineHeight / 2};
    }

    // Reads from the DC of the whole screen, so it sees what is really displayed there. It paints
    // nothing itself: a change that is still waiting to be painted must be pumped first.
    COLORREF Pixel(int x, int y) {
        POINT p{x, y};
        ClientToScreen(edit, &p);
        HDC screen = GetDC(nullptr);
        const COLORREF c = GetPixel(screen, p.x, p.y);
        ReleaseDC(nullptr, screen);
        return c;
    }
    // All three channels must be low, so a strong blue or red does not count as ink.
    static bool Dark(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }
    // The first client column in [from, to) of the line's band that holds a pixel matching `test`.
    template <typename Test>
    int FirstColumn(int line, int from, int to, Test test) {
        // Columns are the outer loop, so the hit returned is the leftmost one whatever its height
        // in the line. An empty range or a band without a match gives -1.
        for (int x = from; x < to; ++x) {
            for (int y = top + line * lineHeight; y < top + (line + 1) * lineHeight; ++y) {
                if (test(Pixel(x, y))) return x;
            }
        }
        return -1;
    }
    // The caret is as dark as the text and counts as ink. A test looking for text has to move the
    // caret away or start its scan to the right of it.
    int FirstInk(int line, int from = 0, int to = 200) { return FirstColumn(line, from, to, Dark); }
    bool HasHighlight(int line, int from, int to) {
        // Only an exact match counts. Pixels of the letters themselves do not match, but the
        // ground showing between them is enough.
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        return FirstColumn(line, from, to, [highlight](COLORREF c) { return c == highlight; }) >= 0;
    }

    int lineHeight = 0;
    int averageWidth = 0;
    int aWidth = 0;
    // Where the text starts inside the client area. Every expected pixel position is built on
    // these two, so they have to agree with the control's layout.
    const int margin = 2;
    const int top = 1;
};

TEST_F(EditViewTest, TabsExpandToTheStopsSet) {
    // A single value sets stops at every multiple of that distance, so the second tab of the
    // second line has a stop to go to as well.
    const INT stops[] = {20};
    Send(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
    SetText(u"\tX\r\n\t\tX");
    // The text is seven units long: tab, X, CR, LF, tab, tab, X. With the caret behind the last X,
    // the first ink on either line is the X itself.
    Select(7, 7);  // the caret out of the way, at the end of the second line
    Pump();
    // 20 template units are five average character widths; the second tab goes one stop further.
    const int stop = 20 * averageWidth / 4;
    const int first = FirstInk(0);
    // A glyph rarely starts exactly on its origin, hence one pixel of slack to the left and three
    // to the right.
    EXPECT_GE(first, margin + stop - 1);
    EXPECT_LE(first, margin + stop + 3);
    const int second = FirstInk(1);
    EXPECT_GE(second, margin + 2 * stop - 1);
    EXPECT_LE(second, margin + 2 * stop + 3);
}

TEST_F(EditViewTest, SelectionIsHighlightedAndTheCaretShown) {
    SetText(u"aaaaaa\r\naaaaaa");
    Select(2, 4);
    Pump();
    // The selection covers the letters between boundaries 2 and 4. The scans stop a pixel or two
    // short of those boundaries, so rounding at the edges does not decide the result.
    EXPECT_TRUE(HasHighlight(0, margin + 2 * aWidth + 1, margin + 4 * aWidth - 1));
    EXPECT_FALSE(HasHighlight(0, 0, margin + 2 * aWidth - 1));
    EXPECT_FALSE(HasHighlight(0, margin + 4 * aWidth + 2, 200)) << "nothing past the selection";
    EXPECT_FALSE(HasHighlight(1, 0, 200));

    // A bare caret: one dark column at its boundary on an empty line.
    SetText(u"\r\n");
    // Position 2 is behind the CR LF, at the start of the empty second line. No line has any text,
    // so whatever ink is found must be the caret.
    Select(2, 2);
    Pump();
    EXPECT_EQ(FirstInk(0), -1);
    const int caret = FirstInk(1);
    EXPECT_GE(caret, margin - 1);
    EXPECT_LE(caret, margin + 1);
    SetFocus(parent);
    Pump();
    EXPECT_EQ(FirstInk(1), -1) << "no caret without the focus";
}

TEST_F(EditViewTest, NothingIsPaintedWhileRedrawIsOff) {
    SetText(u"");
    Pump();
    Send(WM_SETREDRAW, FALSE);
    for (int i = 0; i < 3; ++i) Replace(u"aaaa\r\n", false);
    Pump();
    // Starting at margin + 2 leaves out a caret standing at the start of the line, which is not
    // what is tested here.
    EXPECT_EQ(FirstInk(0, margin + 2, 200), -1);
    Send(WM_SETREDRAW, TRUE);
    Pump();
    EXPECT_GE(FirstInk(0, margin + 2, 200), 0);
    // The third line is checked too: switching redraw on has to show everything inserted
    // meanwhile, not just the first change.
    EXPECT_GE(FirstInk(2, margin + 2, 200), 0);
}

TEST_F(EditViewTest, ReadOnlyAndDisabledControlsShowTheFaceColourAndDisabledTextIsGrey) {
    SetText(u"aaaa");
    // A point below and to the right of the four letters, where only the ground shows.
    const auto background = [this] { return Pixel(150, 50); };
    // Whether the first line's text is drawn in the colour, and not in the other.
    const auto textIn = [this](int colour, int other) {
        // Testing for both colours catches text drawn in the wrong one as well as text not drawn
        // at all.
        const auto shows = [this](int c) {
            return FirstColumn(0, margin, 60, [c](COLORREF p) { return p == GetSysColor(c); }) >= 0;
        };
        return shows(colour) && !shows(other);
    };
    Pump();
    EXPECT_EQ(background(), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(textIn(COLOR_WINDOWTEXT, COLOR_GRAYTEXT));

    // Read-only changes the ground but keeps the normal text colour; disabling, further down,
    // changes both. The style bit must follow the message in both directions.
    Send(EM_SETREADONLY, TRUE);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    Pump();
    EXPECT_EQ(background(), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(textIn(COLOR_WINDOWTEXT, COLOR_GRAYTEXT));
    Send(EM_SETREADONLY, FALSE);
    EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);

    EnableWindow(edit, FALSE);
    Pump();
    EXPECT_EQ(background(), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(textIn(COLOR_GRAYTEXT, COLOR_WINDOWTEXT));
    EnableWindow(edit, TRUE);
    Pump();
    EXPECT_EQ(background(), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(textIn(COLOR_WINDOWTEXT, COLOR_GRAYTEXT));
}

TEST_F(EditViewTest, TypingAtTheStartOfTheTopLineShows) {
    std::u16string text;
    // A hundred breaks make 101 empty lines, so there is no ink from the text before the letter is
    // typed.
    for (int i = 0; i < 100; ++i) text += u"\r\n";
    SetText(text);
    for (int i = 0; i < 5; ++i) Send(WM_VSCROLL, SB_LINEDOWN);
    const auto start = static_cast<DWORD>(Send(EM_LINEINDEX, 5));
    Select(start, start);
    Pump();
    Type(u"W");
    ASSERT_EQ(Send(EM_GETFIRSTVISIBLELINE), 5);
    EXPECT_GE(FirstInk(0, margin + 2), 0);
}

TEST_F(EditViewTest, StylusPlacesTheCaretDragSelectsAndDoubleTapTakesAWord) {
    SetText(u"aaaa\r\naaaa\r\nab cd");
    Stylus(RawEventKind::StylusDown, At(1, 2));
    Stylus(RawEventKind::StylusUp, At(1, 2));
    EXPECT_EQ(Selection(), std::make_pair(8u, 8u));

    Stylus(RawEventKind::StylusDown, At(0, 1));
    Stylus(RawEventKind::StylusMove, At(1, 3));
    Stylus(RawEventKind::StylusUp, At(1, 3));
    EXPECT_EQ(Selection(), std::make_pair(1u, 9u));

    // Backwards drags select as well; past the end of a line means its end.
    Stylus(RawEventKind::StylusDown, At(1, 3));
    Stylus(RawEventKind::StylusMove, At(0, 40));
    Stylus(RawEventKind::StylusUp, At(0, 40));
    EXPECT_EQ(Selection(), std::make_pair(4u, 9u));

    // In the last line, c and d are at 15 and 16. The point lies in that second word, so the
    // selection should run from 15 to 17, without the space at 14.
    Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(At(2, 4).x, At(2, 4).y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(At(2, 4).x, At(2, 4).y));
    const auto [start, end] = Selection();
    EXPECT_EQ(end - start, 2u) << "one word of two letters";
    EXPECT_EQ(end, 17u);
}

TEST_F(EditViewTest, TheCaretIsKeptInViewAndBarsAndWheelScroll) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    SetText(text);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
    // The text has 101 lines, the last one empty at index 100. A first visible line above 80 thus
    // allows for a window about twenty lines high.
    Press({VK_END, false, true});
    const LRESULT bottom = Send(EM_GETFIRSTVISIBLELINE);
    EXPECT_GT(bottom, 80) << "the last line is in view";
    Press({VK_HOME, false, true});
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);

    EXPECT_EQ(Send(EM_SCROLL, SB_LINEDOWN), MAKELONG(1, TRUE));
    // The low word of the result is the number of lines scrolled, the high word is TRUE. The cast
    // cuts -1 to 16 bits so that it fills the low word alone.
    EXPECT_EQ(Send(EM_SCROLL, SB_LINEUP), MAKELONG(static_cast<WORD>(-1), TRUE));
    Send(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 1);
    Send(WM_VSCROLL, SB_PAGEDOWN);
    const LRESULT paged = Send(EM_GETFIRSTVISIBLELINE);
    EXPECT_GT(paged, 5);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)));
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), paged - 3);
    // None of the scrolling moved the caret, which is still at position 0.
    Send(EM_SCROLLCARET);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0) << "back to the caret";

    // The vertical bar's down arrow and the track below the thumb.
    RECT client{};
    GetClientRect(edit, &client);
    // The bars lie inside the client rectangle: the vertical one along its right edge, the
    // horizontal one along the bottom. The down arrow is taken as square and sits directly above
    // the horizontal bar.
    const int barX = client.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int arrowY = client.bottom - GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CXVSCROLL) / 2;
    Stylus(RawEventKind::StylusDown, POINT{barX, arrowY});
    Stylus(RawEventKind::StylusUp, POINT{barX, arrowY});
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 1);
    EXPECT_EQ(Selection(), std::make_pair(0u, 0u)) << "the bar takes the tap, not the text";
    Stylus(RawEventKind::StylusDown, POINT{barX, arrowY - 20});
    Stylus(RawEventKind::StylusUp, POINT{barX, arrowY - 20});
    EXPECT_GT(Send(EM_GETFIRSTVISIBLELINE), 5);
}

TEST_F(EditViewTest, LongLinesScrollSidewaysToTheCaretAndNeverWrap) {
    SetText(std::u16string(100, u'a'));
    // Where the text area ends, once the vertical bar and the margin are taken off the width.
    const int right = 240 - GetSystemMetrics(SM_CXVSCROLL) - margin;
    Pump();
    EXPECT_GE(FirstInk(0, right - 10, right), 0) << "the line runs past the edge";
    EXPECT_EQ(FirstInk(1, 0, right), -1) << "and is not wrapped";
    Press({VK_END});
    EXPECT_GE(FirstInk(0, margin, margin + 10), 0) << "its end is in view";
    Press({VK_HOME});
    EXPECT_GE(FirstInk(0, right - 10, right), 0) << "back at the start, the line runs past the edge again";
}

TEST_F(EditViewTest, ScrollingSidewaysGoesNoFurtherThanTheCaretAndFollowsItAfterAFontChange) {
    RECT area{};
    // The right side of this rectangle is exclusive, so the last column of text is area.right - 1.
    Send(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int middle = top + lineHeight / 2;
    // The caret, one pixel wide, stands in the last column of the text area.
    auto caretAtTheRightEdge = [&] { return Dark(Pixel(area.right - 1, middle)) && !Dark(Pixel(area.right, middle)); };
    const int width = area.right - area.left;
    // Eight letters more than fit: a width of 200 with letters 8 wide gives 33 letters, or 264
    // pixels.
    SetText(std::u16string(static_cast<std::size_t>(width / aWidth + 8), u'a'));
    Press({VK_END});
    EXPECT_TRUE(caretAtTheRightEdge());
    // The caret moves one letter left and back while staying visible. Had the view scrolled for
    // either step, the caret would no longer stand in the last column.
    Press({VK_LEFT});
    Press({VK_END});
    EXPECT_TRUE(caretAtTheRightEdge()) << "a step back in view does not scroll";
    Press({VK_HOME});
    EXPECT_GE(FirstInk(0, margin, margin + aWidth), 0);

    // A smaller font in which the line still runs past the edge, then one in which it fits.
    Press({VK_END});
    LOGFONTW record{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof record, &record);
    // A negative height asks for the height of the characters, without the internal leading.
    record.lfHeight = -10;
    HFONT smaller = CreateFontIndirectW(&record);
    record.lfHeight = -6;
    HFONT smallest = CreateFontIndirectW(&record);
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(smaller), TRUE);
    Pump();
    HDC dc = GetDC(edit);
    SelectObject(dc, smaller);
    SIZE line{};
    GetTextExtentPoint32W(dc, std::u16string(static_cast<std::size_t>(width / aWidth + 8), u'a').c_str(),
                          width / aWidth + 8, &line);
    ReleaseDC(edit, dc);
    // The line must still be too long in the smaller font, or the caret would have no reason to be
    // at the right edge.
    ASSERT_GT(line.cx, width);
    // The same letters are now narrower, so the scroll offset from the old font would leave the
    // caret short of the edge; it has to be worked out anew.
    EXPECT_TRUE(caretAtTheRightEdge());
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(smallest), TRUE);
    Pump();
    EXPECT_GE(FirstInk(0, margin, margin + 3), 0) << "the whole line fits: the view is back at its start";
    // A null font puts the control back on the system font. This comes before the deletions
    // because the control would otherwise still hold one of the deleted fonts.
    Send(WM_SETFONT, 0, 0);
    DeleteObject(smaller);
    DeleteObject(smallest);
}

TEST_F(EditViewTest, DraggingTheThumbScrollsThroughTheWholeText) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"aaaa\r\n";
    SetText(text);
    RECT client{};
    GetClientRect(edit, &client);
    const int barX = client.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
    // The thumb starts just below the up arrow.
    const int thumbY = GetSystemMetrics(SM_CXVSCROLL) + 2;
    Stylus(RawEventKind::StylusDown, POINT{barX, thumbY});
    // The position is read with the stylus still down, so the text has to follow the thumb during
    // the drag. The limits are wide because the thumb's length and the arrows shift the exact
    // middle.
    Stylus(RawEventKind::StylusMove, POINT{barX, client.bottom / 2});
    const LRESULT halfway = Send(EM_GETFIRSTVISIBLELINE);
    EXPECT_GT(halfway, 30);
    EXPECT_LT(halfway, 70);
    // Beyond the end of the bar the thumb stops at its last position, which shows the last page of
    // the 101 lines.
    Stylus(RawEventKind::StylusMove, POINT{barX, client.bottom + 50});
    Stylus(RawEventKind::StylusUp, POINT{barX, client.bottom + 50});
    const LRESULT lines = Send(EM_GETLINECOUNT);
    EXPECT_GT(Send(EM_GETFIRSTVISIBLELINE), lines - 20) << "the last page";
    EXPECT_EQ(Selection(), std::make_pair(0u, 0u));
}

TEST_F(EditViewTest, DraggingBelowTheTextScrolls) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"aaaa\r\n";
    SetText(text);
    RECT client{};
    GetClientRect(edit, &client);
    Stylus(RawEventKind::StylusDown, At(0, 1));
    // The point is the same each time; it is the repeated moves below the client area that keep
    // the view scrolling.
    for (int i = 0; i < 5; ++i) Stylus(RawEventKind::StylusMove, POINT{margin + 2, client.bottom + 10});
    Stylus(RawEventKind::StylusUp, POINT{margin + 2, client.bottom + 10});
    EXPECT_GT(Send(EM_GETFIRSTVISIBLELINE), 0);
    // The end of the selection that was put down first stays at position 1, however far the view
    // has moved.
    EXPECT_EQ(Selection().first, 1u);
}

}  // namespace
