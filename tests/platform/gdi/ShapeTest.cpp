// Rectangles, lines and pixels: edges excluded where the platform excludes them, clipped always.
#include "GdiTestSupport.h"

using namespace gditest;

namespace {

// Checks exactly which pixels the rectangle, line and single-pixel calls change. Each test draws
// on a 10 x 10 canvas and compares the bounds of the ink with an expected rectangle, while colour
// counts reveal gaps inside those bounds. The canvas is cleared between steps because bounds and
// counts see everything drawn since the last clear. Selected pens and brushes carry over from step
// to step, so the order of the selections matters.
constexpr COLORREF Red = RGB(255, 0, 0);

class ShapeTest : public GdiTest {};

TEST_F(ShapeTest, RectanglesLeaveOutTheirRightAndBottomEdges) {
    Canvas canvas(10, 10);
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(Fill(canvas.dc, RECT{2, 3, 5, 7}, black), 1);
    EXPECT_EQ(canvas.InkBounds(), (RECT{2, 3, 5, 7}));
    // Columns 2 to 4 and rows 3 to 6: 3 x 4 = 12.
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 12);

    canvas.Clear(White);
    const RECT frame{1, 1, 6, 5};
    EXPECT_EQ(FrameRect(canvas.dc, &frame, black), 1);
    EXPECT_EQ(canvas.InkBounds(), (RECT{1, 1, 6, 5}));
    // The frame is 5 wide and 4 high: two full rows of 5, then two side pixels in each of the 2
    // rows between, 14 in all.
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 2 * 5 + 2 * 2);

    canvas.Clear(White);
    const RECT big{0, 0, 3, 3}, small{1, 1, 3, 3};
    EXPECT_TRUE(InvertRect(canvas.dc, &big));
    EXPECT_TRUE(InvertRect(canvas.dc, &small));
    // Nine pixels turn black and the inner 2 x 2 turns white again, leaving 5.
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 5) << "inverting twice gives back the pixels";

    // Empty and upside-down rectangles fill nothing; PatBlt takes negative sizes as the other way.
    canvas.Clear(White);
    Fill(canvas.dc, RECT{5, 5, 5, 9}, black);
    Fill(canvas.dc, RECT{6, 6, 2, 2}, black);
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 0);
    SelectObject(canvas.dc, black);
    EXPECT_TRUE(PatBlt(canvas.dc, 4, 4, -2, -2, PATCOPY));
    // A size of -2 from 4 covers columns and rows 2 and 3; the starting edge itself is left out.
    EXPECT_EQ(canvas.InkBounds(), (RECT{2, 2, 4, 4}));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // SRCCOPY needs a source, which PatBlt does not have, so the call is refused.
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 1, 1, SRCCOPY));
    EXPECT_EQ(Fill(nullptr, RECT{0, 0, 1, 1}, black), 0);
}

TEST_F(ShapeTest, LinesStopBeforeTheirEndPoint) {
    Canvas canvas(10, 10);
    MoveToEx(canvas.dc, 1, 2, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc, 6, 2));
    EXPECT_EQ(canvas.InkBounds(), (RECT{1, 2, 6, 3}));
    POINT position{};
    MoveToEx(canvas.dc, 0, 0, &position);
    EXPECT_EQ(position.x, 6) << "the end becomes the current position";

    canvas.Clear(White);
    const POINT corner[] = {{1, 1}, {1, 5}, {5, 5}};
    EXPECT_TRUE(Polyline(canvas.dc, corner, 3));
    // Four pixels down, (1,1) to (1,4), and four across, (1,5) to (4,5). The second segment draws
    // the shared corner, and the final point stays white.
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 8);
    EXPECT_EQ(canvas.Pixel(5, 5), White);

    canvas.Clear(White);
    const HPEN thick = CreatePen(PS_SOLID, 3, Red);
    const HGDIOBJ old = SelectObject(canvas.dc, thick);
    MoveToEx(canvas.dc, 2, 5, nullptr);
    LineTo(canvas.dc, 8, 5);
    // The points run from x = 2 to 7 on row 5; one pixel more on each side gives columns 1 to 8
    // and rows 4 to 6.
    EXPECT_EQ(canvas.InkBounds(), (RECT{1, 4, 9, 7})) << "each point of a wide line is a square around it";
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    canvas.Clear(White);
    LineTo(canvas.dc, 0, 0);
    EXPECT_EQ(canvas.CountOf(canvas.All(), White), 100);
    // The thick pen is already out of the context here, so it can be deleted.
    SelectObject(canvas.dc, old);
    DeleteObject(thick);
    EXPECT_EQ(CreatePen(77, 1, Red), nullptr);
}

TEST_F(ShapeTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas canvas(10, 10);
    const HBRUSH red = CreateSolidBrush(Red);
    const HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    EXPECT_TRUE(Rectangle(canvas.dc, 1, 1, 7, 6));
    EXPECT_EQ(canvas.InkBounds(), (RECT{1, 1, 7, 6}));
    // The outline takes the border of the 6 x 5 area, so the brush gets the inner 4 x 3 = 12 and
    // the pen the other 18.
    EXPECT_EQ(canvas.CountOf(canvas.All(), Red), 4 * 3);
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 6 * 5 - 4 * 3);

    // Without an outline the filled area is one pixel smaller each way; the hollow brush fills nothing.
    canvas.Clear(White);
    const HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 1, 1, 7, 6);
    EXPECT_EQ(canvas.InkBounds(), (RECT{1, 1, 6, 5}));
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    canvas.Clear(White);
    Rectangle(canvas.dc, 1, 1, 7, 6);
    EXPECT_EQ(canvas.CountOf(canvas.All(), Black), 2 * 6 + 2 * 3);
    EXPECT_EQ(canvas.Pixel(3, 3), White);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(red);
}

TEST_F(ShapeTest, PixelsHonourOriginAndClip) {
    Canvas canvas(10, 10);
    SetViewportOrgEx(canvas.dc, 3, 4, nullptr);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, Red), Red);
    EXPECT_EQ(canvas.Pixel(4, 5), Red);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), Red);
    // 7 plus the origin's 3 is column 10, one past the last.
    EXPECT_EQ(GetPixel(canvas.dc, 7, 0), CLR_INVALID) << "outside the surface";
    IntersectClipRect(canvas.dc, 0, 0, 2, 2);
    // Device pixel (6, 7) is on the surface, so it is the clip that refuses it.
    EXPECT_EQ(SetPixel(canvas.dc, 3, 3, Red), CLR_INVALID);
    Fill(canvas.dc, RECT{-5, -5, 50, 50}, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The clip was set in logical units, so its 2 x 2 area starts at the origin (3, 4).
    EXPECT_EQ(canvas.InkBounds(), (RECT{3, 4, 5, 6}));
}

}  // namespace
