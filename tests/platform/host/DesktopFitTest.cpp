// The window host's choices that depend on the desktop: the zoom, its scale, and the clipboard's
// line ends.
#include <gtest/gtest.h>

#include "platform/host/sdl/LineEnds.h"
#include "platform/host/sdl/ZoomChoice.h"

namespace {

using device::DesktopArea;

// ChooseZoom lowers the wanted zoom until the scaled picture fits the area in both directions. At
// scale 3, 320 rows need 960 and do not fit 800, while 640 at zoom 2 do. The last row shows that a
// bare fit is not enough: 960 is within 980 rows, yet the answer is 2. It never goes below 1, even
// when the picture does not fit.
TEST(ZoomChoice, TheLargestZoomThatFitsTheWorkAreaWithinTheDesktopScale) {
    const struct {
        const char* what;
        // 0 means that no zoom was asked for and the scale decides; any other value takes the
        // scale's place.
        int requested;
        int scale;
        int width, height;
        DesktopArea area;
        int zoom;
    } cases[] = {
        {"desktop scale fits", 0, 2, 240, 320, {1920, 1080}, 2},
        {"scale reduced to fit 800 rows", 0, 3, 240, 320, {1280, 800}, 2},
        {"asked-for zoom reduced to fit", 3, 1, 240, 320, {1280, 800}, 2},
        {"asked-for zoom that fits", 3, 1, 240, 320, {1920, 1200}, 3},
        {"the width limits too", 4, 1, 480, 320, {1280, 2000}, 2},
        {"nothing fits: 1", 2, 2, 480, 640, {400, 300}, 1},
        {"unknown area: the desktop's scale is not trusted", 0, 2, 240, 320, {0, 0}, 1},
        {"unknown area: what was asked for", 5, 1, 240, 320, {0, 0}, 5},
        {"the title bar's room counts", 0, 3, 240, 320, {1280, 980}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device::ChooseZoom(c.requested, c.scale, c.width, c.height, c.area), c.zoom) << c.what;
    }
}

// The first source with a usable value decides, and a dpi is divided by 96 and rounded: 144 gives
// 1.5 and so 2, 120 gives 1.25 and so 1. Text that is not wholly a positive number ("two", "2x",
// "0") counts as unset. The result is at least 1, as for 40 dpi.
TEST(ZoomChoice, DesktopScaleFromGdkScaleThenXftDpiThenTheDisplay) {
    const struct {
        const char* gdk;
        double xft;
        double display;
        int scale;
    } cases[] = {
        {"2", 96, 96, 2}, {nullptr, 192, 96, 2}, {"", 144, 0, 2}, {nullptr, 120, 0, 1}, {nullptr, 0, 288, 3},
        {nullptr, 0, 0, 1}, {"0", 0, 0, 1}, {"two", 192, 0, 2}, {"2x", 0, 0, 1}, {nullptr, 40, 0, 1},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so the unset case is given a text of its
        // own.
        EXPECT_EQ(device::DesktopScale(c.gdk, c.xft, c.display), c.scale)
            << (c.gdk ? c.gdk : "(unset)") << " " << c.xft << " " << c.display;
    }
}

// The resource name must match in full, so neither Xft.dpiX nor *dpi counts. A missing or
// non-numeric value gives 0, which DesktopScale passes over in favour of its next source.
TEST(ZoomChoice, XftDpiIsReadFromTheResourceDatabase) {
    EXPECT_EQ(device::XftDpiFromResources("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
    EXPECT_EQ(device::XftDpiFromResources("Xft.dpi: 144.5"), 144.5);
    EXPECT_EQ(device::XftDpiFromResources("Xft.dpiX:\t192\n*dpi:\t192\n"), 0);
    EXPECT_EQ(device::XftDpiFromResources("Xft.dpi:\tlarge\n"), 0);
    EXPECT_EQ(device::XftDpiFromResources(""), 0);
}

// A CR LF pair and a lone CR each become one LF, so "\r\n\r" turns into two. On the way back each
// LF becomes CR LF, which means that a lone CR does not survive the round trip.
TEST(ClipboardLineEnds, OutToTheDesktopAsLfInToTheDeviceAsCrLf) {
    const struct {
        std::u16string device;
        std::u16string desktop;
        std::u16string back;
    } cases[] = {
        {u"a\r\nb\r\n", u"a\nb\n", u"a\r\nb\r\n"},
        {u"a\rb", u"a\nb", u"a\r\nb"},
        {u"a\n\nb", u"a\n\nb", u"a\r\n\r\nb"},
        {u"\r\n\r", u"\n\n", u"\r\n\r\n"},
        {u"\u00E9\U0001F600\r\n", u"\u00E9\U0001F600\n", u"\u00E9\U0001F600\r\n"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device::ToDesktopLineEnds(c.device), c.desktop);
        EXPECT_EQ(device::ToDeviceLineEnds(c.desktop), c.back);
        EXPECT_EQ(device::ToDeviceLineEnds(c.device), c.back) << "already CR LF stays";
    }
}

}  // namespace
