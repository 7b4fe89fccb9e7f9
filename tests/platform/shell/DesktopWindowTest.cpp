// The shell's side of the desktop window: the screen follows the window's size, and the desktop
// hears the foreground window's title and the program's icon.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/DesktopLabel.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/NavigationBar.h"
#include "res/resource.h"

namespace {

using device::RawEventKind;

// Stores every title and icon set in order of arrival, so the tests can count how often something
// was sent as well as look at what was sent.
class LabelHost : public test::StepHost {
public:
    void SetTitle(const std::u16string& text) override { titles.push_back(text); }
    void SetIcon(const std::vector<device::HostIconImage>& images) override { icons.push_back(images); }
    std::vector<std::u16string> titles;
    std::vector<std::vector<device::HostIconImage>> icons;
};

class DesktopWindowTest : public test::ShellTest {
protected:
    // The raw pointers are taken before the move, since SetCurrentHost receives the ownership and
    // the local pointer is null afterwards. The new host is in place before the shell starts, and
    // the record is cleared last so that messages from creating and activating the program window
    // are not counted by the tests.
    void SetUp() override {
        ShellTest::SetUp();
        auto owned = std::make_unique<LabelHost>();
        label = owned.get();
        stepHost = owned.get();
        host = owned.get();
        device::SetCurrentHost(std::move(owned));
        device::StartShell();
        program = Top("program", RECT{0, 26, 240, 294});
        SetActiveWindow(program);
        spy.record.clear();
    }
    // The event carries the width in x and the height in y. Pumping before the return lets the
    // messages that follow from the new size reach the windows, so callers can check the outcome
    // at once.
    void Resize(int width, int height) {
        device::RawEvent event{RawEventKind::ScreenResize};
        event.x = width;
        event.y = height;
        device::DeliverRawEvent(event);
        Pump();
    }
    static RECT RectOf(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    LabelHost* label = nullptr;
    HWND program = nullptr;
};

// RECT has no comparison of its own. Callers put the expected RECT in an extra pair of parentheses
// because the preprocessor would otherwise split its braces at the commas.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DesktopWindowTest, ANewScreenSizeMovesTheBarsAndTellsTheProgramOnce) {
    Resize(480, 400);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 400);
    // The bar takes the new width but keeps its height of 26; the visible desktop then begins at
    // 26 and, with the panel down, runs to the new bottom at 400.
    EXPECT_TRUE(RectOf(device::NavigationBarWindow()) == (RECT{0, 0, 480, 26}));
    SIPINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_TRUE(info.rcVisibleDesktop == (RECT{0, 26, 480, 400}));
    ASSERT_EQ(Count("program", WM_SETTINGCHANGE), 1);
    // The count above proves a single notice, and this loop checks that it names the work area
    // rather than the input panel, which uses the same message.
    for (const auto& r : spy.record) {
        if (r.message == WM_SETTINGCHANGE) {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(SPI_SETWORKAREA));
        }
    }
    device::Screen();  // composing the next frame takes the new size
    EXPECT_EQ(device::Screen().width, 480);
    EXPECT_EQ(device::Screen().height, 400);

    spy.record.clear();
    Resize(480, 400);
    EXPECT_EQ(Count("program", WM_SETTINGCHANGE), 0) << "the same size is no change";
    // Each side is limited on its own: a width of 10 is raised to the minimum while a height of
    // 100000 is cut to the maximum.
    Resize(10, 100000);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), device::MinScreenSide);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), device::MaxScreenSide);
}

TEST_F(DesktopWindowTest, AnOpenInputPanelMovesToTheNewBottom) {
    // The panel has to be up before the resize, as its window is what gets measured before and
    // after.
    device::SetInputPanel(true);
    const RECT before = RectOf(device::InputPanelWindow());
    Resize(320, 480);
    ASSERT_TRUE(device::IsInputPanelShown());
    const RECT after = RectOf(device::InputPanelWindow());
    EXPECT_EQ(after.right, 320);
    // The screen starts 320 high, so the bottom edge moves down by 160, and the next check makes
    // sure the panel moved and did not stretch.
    EXPECT_EQ(after.bottom - before.bottom, 480 - 320);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

class DesktopLabelTest : public DesktopWindowTest {
protected:
    // Adds a window of a class that has its own icon and makes it the active one in place of the
    // base fixture's program window, so the label has both a title and a picture to take.
    void SetUp() override {
        DesktopWindowTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_QUILTPAGE));
        windowClass.lpszClassName = u"ICONED";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        main = CreateWindowExW(0, u"ICONED", u"Quiltpage", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, instance,
                               nullptr);
        SetActiveWindow(main);
    }
    HWND main = nullptr;
};

TEST_F(DesktopLabelTest, TheTitleAndTheProgramsIconAtEverySizeOnceEach) {
    device::PublishDesktopLabel();
    EXPECT_EQ(label->titles, std::vector<std::u16string>{u"Quiltpage"});
    ASSERT_EQ(label->icons.size(), 1u);
    std::vector<int> sizes;
    for (const auto& image : label->icons[0]) {
        sizes.push_back(image.size);
        // One value per pixel, so the 16 pixel image holds 256 of them.
        EXPECT_EQ(image.argb.size(), static_cast<std::size_t>(image.size * image.size));
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128}));

    device::PublishDesktopLabel();
    EXPECT_EQ(label->titles.size(), 1u) << "nothing changed, nothing sent";
    EXPECT_EQ(label->icons.size(), 1u);

    // A dialog of the program in front: its title; the icon stays the program's.
    HWND dialog = CreateWindowExW(0, test::SpyClass, u"About", WS_VISIBLE, 0, 26, 100, 100, main, nullptr, nullptr,
                                  const_cast<char*>("dialog"));
    SetActiveWindow(dialog);
    // The dialog belongs to the main window and its class is the spy's, yet no second icon set may
    // arrive; only the title list grows.
    device::PublishDesktopLabel();
    EXPECT_EQ(label->titles.back(), u"About");
    EXPECT_EQ(label->icons.size(), 1u);
}

// Every size is whole-number repeats of one drawn image: each block of the larger size is one colour,
// the colour of the pixel it stands for.
TEST_F(DesktopLabelTest, EverySizeIsCrispPixelArt) {
    device::PublishDesktopLabel();
    ASSERT_EQ(label->icons.size(), 1u);
    const auto& images = label->icons[0];
    // Pixels are stored row by row from the top left, so the index is y times the side plus x.
    auto pixel = [](const device::HostIconImage& image, int x, int y) {
        return image.argb[static_cast<std::size_t>(y * image.size + x)];
    };
    // The images arrive in ascending size, which the test above checks, so the first two are the
    // drawn ones that the rest are compared with.
    const device::HostIconImage& small = images[0];   // 16
    const device::HostIconImage& large = images[1];   // 32
    bool translucent = false;
    for (const auto& image : images) {
        // Multiples of 32 come from the 32 pixel drawing with factors 1, 2 and 4; 16 and 48 come
        // from the 16 pixel one with factors 1 and 3, since 48 leaves a remainder of 16.
        const device::HostIconImage& source = image.size % 32 == 0 ? large : small;
        const int factor = image.size / source.size;
        for (int y = 0; y < image.size; ++y) {
            for (int x = 0; x < image.size; ++x) {
                const std::uint32_t argb = pixel(image, x, y);
                // Whole-number division maps a block back to its source pixel: in the 48 pixel
                // image the point 47,5 must equal 15,1 of the small one.
                ASSERT_EQ(argb, pixel(source, x / factor, y / factor)) << image.size << " at " << x << "," << y;
                const std::uint32_t alpha = argb >> 24;
                ASSERT_TRUE(alpha == 0 || alpha == 0xFF) << "no blended edge at " << image.size;
                translucent |= alpha == 0;
            }
        }
    }
    EXPECT_TRUE(translucent) << "the page's surroundings are transparent";
    bool ownDrawing = false;
    for (int y = 0; y < 16; ++y) {
        // Takes the top-left pixel of each two by two block of the large image; a single
        // difference is enough to show that the small one was not made by halving.
        for (int x = 0; x < 16; ++x) ownDrawing |= pixel(small, x, y) != pixel(large, 2 * x, 2 * y);
    }
    EXPECT_TRUE(ownDrawing) << "16 px is its own drawing, not the 32 px one halved";
}

}  // namespace
