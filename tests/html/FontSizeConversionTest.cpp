/*
 * Checks the arithmetic between point sizes and font heights without opening a dialog. Sizes
 * become negative heights for a given dpi and are turned back, which shows where the round trip
 * loses a point. Other tests push both conversions to the ends of the 32-bit range and pin the
 * default height and record that fonts start from.
 */
#include <gtest/gtest.h>

#include "core/EditorFont.h"
#include "html/FontDialog.h"

namespace {

struct SizeCase {
    int dpi;
    int size;
    LONG height;
    int reopensOn;  // the size the dialog shows again for that height
};

TEST(FontSizeConversion, SizeToHeightAndBack) {
    // Going to a height rounds, coming back cuts. At 96 dpi, size 10 is 13.33 and gives -13, which
    // comes back as 9.75 and so as 9.
    const SizeCase cases[] = {
        {96, 8, -11, 8},   {96, 9, -12, 9},   {96, 10, -13, 9},  {96, 11, -15, 11}, {96, 12, -16, 12},
        {96, 14, -19, 14}, {96, 16, -21, 15}, {192, 8, -21, 7},  {192, 9, -24, 9},  {192, 10, -27, 10},
        {192, 11, -29, 10}, {192, 12, -32, 12}, {192, 14, -37, 13}, {192, 16, -43, 16},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(FontDialog::HeightFromPointSize(c.size, c.dpi), c.height) << c.dpi << " dpi, size " << c.size;
        EXPECT_EQ(FontDialog::PointSizeFromHeight(c.height, c.dpi), c.reopensOn) << c.dpi << " dpi, size " << c.size;
    }
}

TEST(FontSizeConversion, ExtremeValuesSaturate) {
    struct Extreme {
        LONG height;
        int dpi;
        int size;
    };
    // INT32_MIN at 48 dpi would be 3221225472 points and stops at INT32_MAX, while at 96 dpi the
    // result still fits. A dpi of zero gives zero.
    const Extreme heights[] = {
        {INT32_MIN, 48, INT32_MAX}, {INT32_MAX, 48, INT32_MIN}, {INT32_MIN, 96, 1610612736}, {INT32_MIN, 0, 0},
    };
    for (const Extreme& c : heights) {
        EXPECT_EQ(FontDialog::PointSizeFromHeight(c.height, c.dpi), c.size) << c.height << " at " << c.dpi;
    }
    EXPECT_EQ(FontDialog::HeightFromPointSize(INT32_MAX, 192), INT32_MIN);
    EXPECT_EQ(FontDialog::HeightFromPointSize(INT32_MIN, 192), INT32_MAX);
}

TEST(FontSizeConversion, DefaultHeightIsNinePoints) {
    EXPECT_EQ(EditorFont::DefaultHeight(96), -12);
    EXPECT_EQ(EditorFont::DefaultHeight(192), -24);
    // 9 * 120 / 72 = 15.
    EXPECT_EQ(EditorFont::DefaultHeight(120), -15);
    EXPECT_EQ(FontDialog::PointSizeFromHeight(EditorFont::DefaultHeight(96), 96), 9);
    EXPECT_EQ(FontDialog::PointSizeFromHeight(EditorFont::DefaultHeight(192), 192), 9);
}

TEST(FontSizeConversion, DefaultRecordIsFixedPitchModern) {
    const LOGFONTW record = EditorFont::DefaultRecord(96);
    EXPECT_EQ(record.lfHeight, -12);
    EXPECT_EQ(record.lfWeight, 400);
    EXPECT_EQ(record.lfPitchAndFamily, 49);
    EXPECT_EQ(record.lfFaceName[0], 0);
    EXPECT_EQ(record.lfWidth, 0);
    EXPECT_EQ(record.lfItalic, 0);
}

}  // namespace
