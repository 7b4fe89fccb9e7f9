// Drawing objects and context state: stock objects, selection, deletion, saved states, leak counts.
#include "GdiTestSupport.h"

using namespace gditest;

namespace {

// Checks the state behind drawing handles: which object a context holds, what a selection or
// setter hands back, and what remains after a delete, a restore or a refused call. Each test
// builds its own small canvas or context, changes it through GDI calls and reads the outcome from
// return values or from pixel counts after a fill. Counting pixels shows which brush is really in
// use, not just which handle is reported. Order matters within a test, since selections and saved
// states build on the calls before them.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);

class ObjectTest : public GdiTest {};

TEST_F(ObjectTest, StockObjectsAreSharedAndNeverDeleted) {
    const int stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                         WHITE_PEN,   BLACK_PEN,    NULL_PEN,   SYSTEM_FONT};
    for (int index : stock) {
        const HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        EXPECT_EQ(GetStockObject(index), object);
        // Deleting a stock object reports success but removes nothing, so code that deletes
        // whatever brush it was given does no harm to other users of the shared one.
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(GetStockObject(index), object) << "still there after a delete";
    }
    EXPECT_EQ(GetStockObject(99), nullptr);

    Canvas canvas(8, 8);
    EXPECT_TRUE(Fill(canvas.dc, RECT{0, 0, 8, 8}, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 64);
}

TEST_F(ObjectTest, SelectReturnsThePreviousObjectOfTheSameKind) {
    Canvas canvas(8, 8);
    const HBRUSH red = CreateSolidBrush(Red);
    const HPEN pen = CreatePen(PS_SOLID, 1, Red);
    const LOGFONTW record = Record(-12);
    const HFONT font = CreateFontIndirectW(&record);
    // Kept because it goes back in below: the brush slot runs from stock white to red to stock
    // white, and each call must report the one before it.
    const HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(canvas.dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(canvas.dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(canvas.dc, oldBrush), red);
    // A handle with the caller's flag bit set is still the same object.
    EXPECT_EQ(SelectObject(canvas.dc, HandleFromValue<HGDIOBJ>(HandleValue(red) | 1)), oldBrush);
    EXPECT_EQ(SelectObject(canvas.dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, red), nullptr);
    // The stock objects go back in first, so that the three deletes meet objects no context is
    // using. Deleting a selected one is the next test.
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font)) << "deleted twice";
}

TEST_F(ObjectTest, DeletingASelectedObjectLeavesTheContextUsable) {
    Canvas canvas(8, 8);
    const HBRUSH red = CreateSolidBrush(Red);
    SelectObject(canvas.dc, red);
    PatBlt(canvas.dc, 0, 0, 4, 8, PATCOPY);
    // The red half, 4 x 8 = 32 pixels, proves that the brush was in use before it is deleted.
    EXPECT_EQ(canvas.CountOf(canvas.All(), Red), 32);
    EXPECT_TRUE(DeleteObject(red));
    // The context falls back to its default brush rather than to a dangling one.
    PatBlt(canvas.dc, 0, 0, 8, 8, PATCOPY);
    EXPECT_EQ(canvas.CountOf(canvas.All(), White), 64);
    // The return value shows that the context also names the stock white brush as its current one,
    // rather than merely painting white.
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
}

TEST_F(ObjectTest, SavedStatesComeBackInOrder) {
    Canvas canvas(20, 20);
    const HBRUSH red = CreateSolidBrush(Red);
    SetTextColor(canvas.dc, Red);
    // SaveDC returns the new depth. Level 1 holds red text, opaque mode, origin 0 and the stock
    // brush; level 2, saved below, holds green text and the changed settings.
    const int first = SaveDC(canvas.dc);
    EXPECT_EQ(first, 1);
    SetTextColor(canvas.dc, Green);
    SetBkMode(canvas.dc, TRANSPARENT);
    SelectObject(canvas.dc, red);
    SetViewportOrgEx(canvas.dc, 5, 5, nullptr);
    IntersectClipRect(canvas.dc, 0, 0, 2, 2);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    SetTextColor(canvas.dc, Black);

    // A negative level counts back from the newest, so -1 takes level 2 and drops the black set
    // after it. A positive one, as in the next restore, names the level itself.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), Green);
    EXPECT_TRUE(RestoreDC(canvas.dc, first));
    EXPECT_EQ(GetTextColor(canvas.dc), Red);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    // Starts at -1 so that a call that wrote nothing could not pass for an origin of 0.
    POINT origin{-1, -1};
    GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    // The clip and the brush are back too: the whole canvas fills white.
    PatBlt(canvas.dc, 0, 0, 20, 20, PATCOPY);
    EXPECT_EQ(canvas.CountOf(canvas.All(), White), 400);
    // Restoring level 1 used up the whole stack, so neither the absolute nor the relative form
    // finds anything.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1)) << "that level is gone";
    EXPECT_FALSE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(SaveDC(nullptr), 0);
    DeleteObject(red);
}

TEST_F(ObjectTest, ModesAndColoursReturnTheirPreviousValues) {
    Canvas canvas(2, 2);
    EXPECT_EQ(SetTextColor(canvas.dc, Red), Black);
    EXPECT_EQ(SetBkColor(canvas.dc, Green), White);
    EXPECT_EQ(SetBkMode(canvas.dc, TRANSPARENT), OPAQUE);
    // A refused mode returns 0 and must leave the TRANSPARENT of the line before in place.
    EXPECT_EQ(SetBkMode(canvas.dc, 7), 0) << "not a mode";
    EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
    EXPECT_EQ(SetTextAlign(canvas.dc, TA_RIGHT), TA_LEFT | TA_TOP);
    EXPECT_EQ(GetTextColor(nullptr), CLR_INVALID);
}

TEST_F(ObjectTest, SystemColoursHaveBrushesOfTheirOwn) {
    Canvas canvas(4, 4);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), White);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), Black);
    const HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_HIGHLIGHT), highlight);
    // The left half is filled through the handle and the right half through the colour number, 2 x
    // 4 pixels each. The total of 16 needs both to give the same colour.
    Fill(canvas.dc, RECT{0, 0, 2, 4}, highlight);
    // (HBRUSH)(COLOR_x + 1) means the colour's brush.
    Fill(canvas.dc, RECT{2, 0, 4, 4}, HandleFromValue<HBRUSH>(COLOR_HIGHLIGHT + 1));
    EXPECT_EQ(canvas.CountOf(canvas.All(), GetSysColor(COLOR_HIGHLIGHT)), 16);
    EXPECT_EQ(GetSysColorBrush(999), nullptr);
}

TEST_F(ObjectTest, LiveCountsRevealLeaks) {
    auto& objects = device::GdiObjects::Instance();
    // Baselines, so that objects alive before this test do not disturb the comparison.
    const std::size_t before = objects.LiveCount(), contexts = device::DeviceContextCount();
    const HBRUSH brush = CreateSolidBrush(Red);
    const LOGFONTW record = Record(-12);
    const HFONT font = CreateFontIndirectW(&record);
    const HDC dc = CreateCompatibleDC(nullptr);
    // The brush and the font make two; the context is counted separately.
    EXPECT_EQ(objects.LiveCount(), before + 2);
    EXPECT_EQ(device::DeviceContextCount(), contexts + 1);
    GetStockObject(GRAY_BRUSH);
    GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(objects.LiveCount(), before + 2) << "stock objects are not the program's";
    DeleteObject(brush);
    DeleteObject(font);
    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(objects.LiveCount(), before);
    EXPECT_EQ(device::DeviceContextCount(), contexts);
}

}  // namespace
