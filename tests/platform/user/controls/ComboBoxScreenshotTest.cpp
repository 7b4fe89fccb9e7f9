// A screen with each of the list controls, closed and with the combo box's list dropped: written as
// PNG files into the build folder's screenshots/ for a person to look at, and checked where a fault
// would show.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/api/gdi.h"
#include "platform/gdi/Png.h"
#include "platform/user/Painting.h"
#include "ComboBoxTestSupport.h"

namespace {

// Fills a window with combo boxes, an up-down control and a list box, then reads the framebuffer
// directly to see what was drawn. Shoot paints what is pending before it saves, so pixels are read
// after a Shoot call; read earlier, they would show the previous state. The closed picture gives a
// count of marked pixels that the open one must clearly exceed.
class ListControlsScreenshot : public test::ControlTest {
protected:
    // Rows are stored one after another, so in a screen 240 wide the pixel (3, 2) is at index 483.
    // There is no bounds check; the point must be on the screen.
    static std::uint32_t PixelAt(int x, int y) {
        const device::Framebuffer& screen = device::Screen();
        return screen.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) +
                             static_cast<std::size_t>(x)];
    }
    static void Shoot(const std::string& name) {
        device::PaintPendingWindows();
        const std::filesystem::path folder = std::filesystem::path(QP_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        std::string error;
        // A failed write is reported with its error text, but the test goes on to its pixel
        // checks.
        EXPECT_TRUE(device::WritePng(device::Screen(), (folder / name).string(), error)) << error;
    }
    // Counts the screen pixels inside `rect` that differ from the pixel at its top-left corner.
    static int Marked(const RECT& rect) {
        int count = 0;
        // The reference pixel lies one pixel inside the corner and the scan leaves out the
        // outermost pixels, so a one-pixel border is neither the reference nor counted.
        const std::uint32_t base = PixelAt(rect.left + 1, rect.top + 1);
        for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
            for (int x = rect.left + 1; x < rect.right - 1; ++x) count += PixelAt(x, y) != base;
        }
        return count;
    }
};

TEST_F(ListControlsScreenshot, ClosedAndOpen) {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_UPDOWN_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    HWND fonts = Create(u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 1013, 4, 8, 120, 110);
    for (auto face : {u"Tahoma", u"Courier New", u"Arial", u"Verdana", u"Georgia", u"Times", u"Impact", u"Symbol"}) {
        test::AddItem(fonts, CB_ADDSTRING, face);
    }
    // The box sorts its items, so index 5 is not the sixth one added: Arial, Courier New, Georgia,
    // Impact and Symbol come first, which makes it Tahoma.
    SendMessageW(fonts, CB_SETCURSEL, 5, 0);
    HWND rel = Create(u"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL, 1016, 130, 8, 100, 100);
    test::AddItem(rel, CB_ADDSTRING, u"stylesheet");
    SetWindowTextW(rel, u"typed");
    // Created just before the up-down control so that UDS_AUTOBUDDY picks it as the buddy. The
    // handle isn't used again, but the window and its place in the order are needed.
    HWND field = Create(u"ControlSpyParent", 0, 1001, 4, 150, 60, 22);
    HWND spin = Create(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_WRAP, 1002, 0, 0, 16, 22);
    SendMessageW(spin, UDM_SETRANGE, 0, 65556);
    SendMessageW(spin, UDM_SETPOS, 0, 3);
    HWND list = Create(u"LISTBOX", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 1120, 4, 190, 230, 80);
    for (auto item : {u"[..]", u"[sub]", u"a.html", u"b.html", u"c.htm", u"d.html", u"e.html", u"f.html"}) {
        test::AddItem(list, LB_ADDSTRING, item);
    }
    // This list is not sorted, so index 2 is "a.html".
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    (void)field;
    SetFocus(fonts);
    Shoot("list-controls-closed.png");

    RECT drop;
    SendMessageW(fonts, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    // Taken while the list is still closed, over the area it will cover, so the later count can be
    // compared with what was there before.
    const int before = Marked(drop);
    SendMessageW(fonts, CB_SHOWDROPDOWN, TRUE, 0);
    Shoot("list-controls-open.png");
    // The dropped list shows its items over what was below, and the current one highlighted.
    EXPECT_GT(Marked(drop), before + 50);
    RECT item;
    HWND dropped = nullptr;
    // The callback can't capture, so the address of dropped travels in the LPARAM. EnumWindows
    // visits top-level windows, which is where the dropped list is found, as it isn't a child of
    // the combo box.
    EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            WCHAR name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::u16string(name) == u"LISTBOX" && IsWindowVisible(window)) *reinterpret_cast<HWND*>(out) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dropped));
    ASSERT_NE(dropped, nullptr);
    SendMessageW(dropped, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&item));
    // A point near the right edge of the row, clear of a short name like "Tahoma", shows the row's
    // background. Item rectangles are in client coordinates, so it is converted before the screen
    // is read.
    POINT corner{item.right - 3, item.top + 1};
    ClientToScreen(dropped, &corner);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // A COLORREF keeps red in its low byte, while the framebuffer keeps blue there, so the
    // channels are swapped: RGB(0, 0, 128) is 0x800000 as a COLORREF and 0x000080 as a pixel.
    const std::uint32_t expected = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    EXPECT_EQ(PixelAt(corner.x, corner.y), expected);
}

}  // namespace
