// The screen: capabilities that follow the device options, and window contexts that draw at the
// window's place, clipped to it, as a screenshot then shows.
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "GdiTestSupport.h"
#include "platform/api/platform.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/Raster.h"

using namespace gditest;

namespace {

// Checks that drawing through screen contexts reaches the shared framebuffer at the right place.
// The fixture registers a window class and whitens the screen before each test, then destroys the
// windows and the class afterwards. The tests draw through a context and count the pixels that are
// no longer white; comparing a window's area with the whole 240 x 320 screen shows whether
// anything fell outside. The last test sends the same pixels through a PNG file and examines what
// comes back.
HBRUSH Brush(int stock) { return static_cast<HBRUSH>(GetStockObject(stock)); }

// Writes to the framebuffer directly, past any context or clip. The screen outlives a single
// drawing step, so a test must call this again before each new count or it counts the earlier ink
// too.
void ClearScreen() {
    device::Framebuffer& screen = device::Screen();
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0xFFFFFFu);
}

// Screen pixels in the area that are not white.
int InkOnScreen(const RECT& area) {
    const device::Framebuffer& screen = device::Screen();
    int n = 0;
    // The area is first cut to the screen, so a rectangle reaching outside counts just its visible
    // part: left -5 and right 3 visit columns 0 to 2. An empty one gives 0.
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(screen.height, area.bottom); ++y)
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(screen.width, area.right); ++x)
            n += screen.Row(y)[x] != 0xFFFFFFu;
    return n;
}

class ScreenTest : public GdiTest {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        WNDCLASSW windowClass{};
        // The default window procedure and the zeroed background brush add no painting of their
        // own, so the ink counted comes from the test.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"GdiScreenTest";
        RegisterClassW(&windowClass);
        ClearScreen();
    }
    void TearDown() override {
        // Windows go before their class, because a class cannot be unregistered while windows of
        // it exist.
        for (HWND window : windows) DestroyWindow(window);
        UnregisterClassW(u"GdiScreenTest", nullptr);
        GdiTest::TearDown();
    }
    // Records the window for TearDown, so a test leaves the destroying to the fixture. It is shown
    // only if the style contains WS_VISIBLE.
    HWND Window(DWORD style, int x, int y, int width, int height) {
        HWND window = CreateWindowExW(0, u"GdiScreenTest", u"", style, x, y, width, height, nullptr, nullptr,
                                      nullptr, nullptr);
        windows.push_back(window);
        return window;
    }
    std::vector<HWND> windows;
};

TEST_F(ScreenTest, CapabilitiesFollowTheDeviceOptions) {
    struct Case {
        int width, height, dpi;
    } cases[] = {{240, 320, 96}, {480, 640, 192}, {320, 240, 120}};
    for (const Case& c : cases) {
        ScopedScreen screen(c.width, c.height, c.dpi);
        // Fetched after the screen has taken the case's options, and released before they go out
        // of scope.
        const HDC dc = GetDC(nullptr);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
        // Width in millimetres at 25.4 per inch, in whole numbers and rounded down: 240 * 254 /
        // 960 gives 63, and so does 480 pixels at 192 dpi.
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.width * 254 / (c.dpi * 10));
        EXPECT_EQ(GetDeviceCaps(dc, 12345), 0);
        EXPECT_EQ(device::Screen().width, c.width);
        EXPECT_EQ(device::Screen().height, c.height);
        ReleaseDC(nullptr, dc);
    }
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
}

TEST_F(ScreenTest, WindowContextDrawsAtTheWindowClippedToIt) {
    const HWND window = Window(WS_POPUP | WS_VISIBLE, 20, 30, 50, 40);
    ASSERT_NE(window, nullptr);
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Fill(dc, RECT{0, 0, 5, 5}, Brush(BLACK_BRUSH)), 1);
    // Window (20, 30) plus the 5 x 5 square gives this area. The same 25 over the whole screen
    // means that no pixel went elsewhere.
    EXPECT_EQ(InkOnScreen(RECT{20, 30, 25, 35}), 25);
    EXPECT_EQ(InkOnScreen(RECT{0, 0, 240, 320}), 25);

    // However far the drawing reaches, only the window's own pixels change.
    ClearScreen();
    Fill(dc, RECT{-1000, -1000, 1000, 1000}, Brush(BLACK_BRUSH));
    EXPECT_EQ(InkOnScreen(RECT{20, 30, 70, 70}), 50 * 40);
    EXPECT_EQ(InkOnScreen(RECT{0, 0, 240, 320}), 50 * 40);

    // The origin and clip of the context stay in window coordinates.
    ClearScreen();
    // The origin adds to the window's place: 20 + 10 and 30 + 10 start the fill at (30, 40). The
    // clip leaves 2 columns, and the window's bottom edge at 70 leaves 30 rows.
    SetViewportOrgEx(dc, 10, 10, nullptr);
    IntersectClipRect(dc, 0, 0, 2, 100);
    Fill(dc, RECT{0, 0, 100, 100}, Brush(BLACK_BRUSH));
    EXPECT_EQ(InkOnScreen(RECT{30, 40, 32, 70}), 2 * 30);
    EXPECT_EQ(InkOnScreen(RECT{0, 0, 240, 320}), 2 * 30);
    EXPECT_EQ(ReleaseDC(window, dc), 1);

    // A hidden window's context draws nothing.
    ClearScreen();
    const HWND hidden = Window(WS_POPUP, 0, 0, 50, 50);
    const HDC hiddenDc = GetDC(hidden);
    Fill(hiddenDc, RECT{0, 0, 50, 50}, Brush(BLACK_BRUSH));
    EXPECT_EQ(InkOnScreen(RECT{0, 0, 240, 320}), 0);
    ReleaseDC(hidden, hiddenDc);
}

TEST_F(ScreenTest, ScreenshotShowsTextWhereTheWindowDrewIt) {
    const HWND window = Window(WS_POPUP | WS_VISIBLE, 40, 100, 160, 60);
    const HDC dc = GetDC(window);
    LOGFONTW record = Record(-16, 0x31);
    Font font(record);
    const HGDIOBJ old = SelectObject(dc, font.handle);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    SIZE size{};
    GetTextExtentPoint32W(dc, u"Quilt", 5, &size);
    ExtTextOutW(dc, 10, 20, 0, nullptr, u"Quilt", 5, nullptr);
    SelectObject(dc, old);
    ReleaseDC(window, dc);

    // The process id keeps test runs at the same time from overwriting each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qp-gdi-screen-" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(device::WritePng(device::Screen(), path, error)) << error;
    png_image image{};
    // libpng's simplified reader wants a zeroed structure with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, 240u);
    ASSERT_EQ(image.height, 320u);

    // Blue-ish ink inside the text's box on the screen, and nothing anywhere else.
    const RECT box{50, 120, 50 + size.cx, 120 + size.cy};
    int inside = 0, outside = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            // Three bytes per pixel and no padding between rows: pixel (50, 120) starts at (120 *
            // 240 + 50) * 3 = 86550.
            const png_byte* p = &bytes[(static_cast<std::size_t>(y) * 240 + static_cast<std::size_t>(x)) * 3];
            const bool ink = p[0] != 255 || p[1] != 255 || p[2] != 255;
            const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            if (ink && in) {
                ++inside;
                // Blue blended over white lowers red from 255 towards 0 while blue stays at 255,
                // so blue is at least as strong in every shade between.
                EXPECT_GE(p[2], p[0]) << "text colour blends towards blue";
            }
            if (ink && !in) ++outside;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

}  // namespace
