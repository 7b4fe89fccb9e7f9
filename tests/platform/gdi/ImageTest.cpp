// Bitmaps and icons from the resources, blits, and screenshots written as PNG.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "GdiTestSupport.h"
#include "platform/api/resources.h"
#include "platform/gdi/IconSize.h"
#include "platform/gdi/ImageDraw.h"
#include "platform/gdi/Png.h"
#include "res/resource.h"

using namespace gditest;

namespace {

// Checks that pictures survive each step from resource to screen to file: loading bitmaps and
// icons, drawing and copying them, and writing a framebuffer as PNG. The drawing tests mostly
// clear a Canvas to a colour the pictures are not expected to contain, so a pixel that still has
// it was left transparent. They inherit the leak count of GdiTest and must release what they load,
// while the PNG tests work in a temporary folder and read their files back through libpng.
constexpr COLORREF Red = RGB(255, 0, 0);

// Registers on every call, so a test that loads from the program's resources can run alone or in
// any order.
HINSTANCE Program() { return RegisterResourceModule(ProgramResourceData()); }

class ImageTest : public GdiTest {};

TEST_F(ImageTest, ButtonBitmapKeepsItsTransparentPixels) {
    const HBITMAP bitmap = LoadBitmapW(Program(), MAKEINTRESOURCEW(IDB_PREVIEW_BUTTON));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);

    Canvas canvas(20, 20);
    canvas.Clear(Red);
    ASSERT_TRUE(device::DrawBitmapTransparent(canvas.dc, RECT{2, 2, 18, 18}, bitmap, RECT{0, 0, 16, 16}));
    // The first row of the picture is "...KKKK.........": transparent, then dark outline.
    EXPECT_EQ(canvas.Pixel(2, 2), Red);
    // The picture starts at (2, 2), so its column 3 lands on canvas column 5. Columns 3 to 6 are
    // dark and column 7 is transparent again.
    EXPECT_EQ(canvas.Pixel(2 + 3, 2), RGB(0x20, 0x20, 0x20));
    EXPECT_EQ(canvas.Pixel(2 + 7, 2), Red);
    const RECT once = canvas.InkBounds(Red);
    EXPECT_TRUE(once.left >= 2 && once.right <= 18);

    // Into twice the room, each picture pixel covers two by two.
    Canvas twice(36, 36);
    twice.Clear(Red);
    ASSERT_TRUE(device::DrawBitmapTransparent(twice.dc, RECT{2, 2, 34, 34}, bitmap, RECT{0, 0, 16, 16}));
    // Row 3 is the second copy of picture row 0. Picture column 2 covers offsets 4 and 5, and
    // column 3 covers 6 and 7, so the outline must begin exactly at offset 6.
    EXPECT_EQ(twice.Pixel(2 + 5, 3), Red);
    EXPECT_EQ(twice.Pixel(2 + 6, 3), RGB(0x20, 0x20, 0x20));
    // The far edge likewise: picture column 6 ends at offset 13 and the transparent column 7
    // begins at 14.
    EXPECT_EQ(twice.Pixel(2 + 13, 2), RGB(0x20, 0x20, 0x20));
    EXPECT_EQ(twice.Pixel(2 + 14, 2), Red);
    const RECT doubled = twice.InkBounds(Red);
    EXPECT_EQ(doubled.right - doubled.left, 2 * (once.right - once.left));
    EXPECT_EQ(doubled.bottom - doubled.top, 2 * (once.bottom - once.top));

    // Selected into a memory context, BitBlt copies it whole.
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(source, bitmap);
    canvas.Clear(Red);
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 16, 16, source, 0, 0, SRCCOPY));
    // This copy starts at (0, 0), so the dark outline begins at x = 3. Pixel (17, 17) lies outside
    // the 16 by 16 area and must stay red.
    EXPECT_EQ(canvas.Pixel(3, 0), RGB(0x20, 0x20, 0x20));
    EXPECT_EQ(canvas.Pixel(17, 17), Red);
    // The bitmap has to leave the context before either is deleted, and both must go for the leak
    // count to come out even.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

TEST_F(ImageTest, MissingOrDamagedResourcesLoadNothing) {
    EXPECT_EQ(LoadBitmapW(Program(), MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(LoadIconW(Program(), MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(LoadBitmapW(Program(), MAKEINTRESOURCEW(IDI_QUILTPAGE)), nullptr) << "an icon is not a bitmap";

    // One 2x2 image whose pixel points past its two-colour palette, and one cut short.
    static const BYTE outsidePalette[] = {1, 0, 2, 0, 2, 0, 4, 0, 2, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0, 1, 1, 5};
    // The same first eight bytes as the array above, with nothing after them.
    static const BYTE truncated[] = {1, 0, 2, 0, 2, 0, 4, 0};
    // The second number of an entry is the id it is loaded by below. Static storage keeps the
    // bytes valid after the test returns, since the test never unregisters the module.
    static const ResourceEntry entries[] = {{2, 1, outsidePalette, sizeof outsidePalette},
                                            {2, 2, truncated, sizeof truncated},
                                            {3, 3, truncated, sizeof truncated}};
    static const ResourceModuleData damaged{entries, 3};
    const HINSTANCE module = RegisterResourceModule(damaged);
    EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(2)), nullptr);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(3)), nullptr);
}

TEST_F(ImageTest, IconsDrawAtTheirSizeLeavingTransparentPixels) {
    const HICON icon = LoadIconW(Program(), MAKEINTRESOURCEW(IDI_QUILTPAGE));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(device::IconSize(icon).cx, 32);
    Canvas canvas(40, 40);
    canvas.Clear(Red);
    ASSERT_TRUE(DrawIcon(canvas.dc, 4, 4, icon));
    const RECT ink = canvas.InkBounds(Red);
    // Drawn at (4, 4) with a size of 32, the icon may reach column and row 36 at most.
    EXPECT_TRUE(ink.left >= 4 && ink.top >= 4 && ink.right <= 36 && ink.bottom <= 36) << ink;
    EXPECT_GT(ink.right - ink.left, 16);
    EXPECT_GT(canvas.CountOf(RECT{4, 4, 36, 36}, Red), 0) << "the icon has transparent parts";

    // Asked for 16 pixels, it takes its 16-pixel image.
    canvas.Clear(Red);
    ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(canvas.InkBounds(Red).right <= 16 && canvas.InkBounds(Red).bottom <= 16);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the handle, so destroying it again and drawing with it must both fail
    // instead of reaching a freed icon.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, icon));
}

TEST_F(ImageTest, DeviceIconsScaleWithTheDpi) {
    for (const int dpi : {96, 192}) {
        // The screen grows with the dpi, from 240 by 320 to 480 by 640.
        ScopedScreen screen(240 * dpi / 96, 320 * dpi / 96, dpi);
        // These ids name the system's own icons and go with a null module; an id outside that set
        // loads nothing, as the last check of the test shows.
        for (LPCWSTR id : {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION}) {
            const HICON icon = LoadIconW(nullptr, id);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(device::IconSize(icon).cx, 32 * dpi / 96);
            Canvas canvas(80, 80);
            DrawIcon(canvas.dc, 0, 0, icon);
            const RECT ink = canvas.InkBounds();
            EXPECT_LE(ink.right, 32 * dpi / 96);
            // Besides staying within its box, the picture must fill more than half of the width,
            // 16 pixels at 96 dpi and 32 at 192, so an unscaled small icon would not pass.
            EXPECT_GT(ink.right - ink.left, 32 * dpi / 96 / 2);
            DestroyIcon(icon);
        }
    }
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

TEST_F(ImageTest, BlitsCombineAndScrollWithinOneSurface) {
    Canvas canvas(10, 10);
    Fill(canvas.dc, RECT{0, 0, 10, 2}, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Scrolling down by three rows inside the same surface reads the rows before writing them.
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 3, 10, 7, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.CountOf(RECT{0, 3, 10, 5}, Black), 20);
    // Source rows 0 to 6 and target rows 3 to 9 overlap. A plain top-down copy would read row 3
    // after it had turned black and repeat the band at row 6, which this count of 50 white pixels
    // would catch.
    EXPECT_EQ(canvas.CountOf(RECT{0, 5, 10, 10}, White), 50);
    // DSTINVERT works on the target alone, so a null source is accepted here, while SRCCOPY below
    // needs one and fails.
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 10, 10, nullptr, 0, 0, DSTINVERT));
    EXPECT_EQ(canvas.CountOf(RECT{0, 3, 10, 5}, White), 20);
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "no source context";
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, 0, 5), nullptr);
    // 100000 by 100000 is ten thousand million pixels, more than a 32-bit count holds, so the size
    // must be refused and not wrapped into a small one.
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, 100000, 100000), nullptr);
}

// Reads an 8-bit RGB PNG back into 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on it: three bytes for each pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which lets the loop below step through the
    // bytes in threes without skipping padding.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.clear();
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
    return true;
}

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("qp-gdi-png-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(PngTest, WrittenPixelsReadBackExactly) {
    device::Framebuffer image;
    image.Resize(3, 2);
    // Two rows of three, top row first. Pure red, green and blue would expose swapped channels,
    // and the top byte stays 0 because ReadPng returns it so.
    image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    const std::string path = (folder / "shot.png").string();
    std::string error;
    ASSERT_TRUE(device::WritePng(image, path, error)) << error;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadPng(path, width, height, pixels));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels, image.pixels);
    // Nothing but the picture is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(PngTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    device::Framebuffer image;
    image.Resize(2, 2);
    std::string error;
    EXPECT_FALSE(device::WritePng(image, (folder / "no-such-folder" / "shot.png").string(), error));
    // The message has to name the path, so that a user can see which folder was missing.
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;

    // A directory in the way: the rename fails, and the temporary file is cleaned up.
    std::filesystem::create_directories(folder / "taken" / "inside");
    // Cleared because the first failure filled it; otherwise the check below would pass on the old
    // message.
    error.clear();
    EXPECT_FALSE(device::WritePng(image, (folder / "taken").string(), error));
    EXPECT_FALSE(error.empty());
    // The iterator does not descend, so the one entry is "taken" and a temporary file left beside
    // it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A framebuffer without a size has nothing to write, and the failure must not leave an empty
    // file behind.
    const device::Framebuffer empty;
    EXPECT_FALSE(device::WritePng(empty, (folder / "empty.png").string(), error));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));

    // Over an existing file, a successful write replaces it whole.
    const std::string path = (folder / "old.png").string();
    // The stream is a temporary that closes at the end of the statement, so the old contents are
    // on disk before the picture is written over them.
    std::ofstream(path) << "old contents";
    image.pixels.assign(4, 0x00FF00);
    ASSERT_TRUE(device::WritePng(image, path, error)) << error;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadPng(path, width, height, pixels));
    EXPECT_EQ(pixels, image.pixels);
}

}  // namespace
