// Statics: the text format each style draws with, where the text lands, and icons.
#include "platform/user/controls/StaticControl.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

// Tests how static controls turn their style into a text format, where their text ends up on the
// screen, and how they hold an icon. The format test calls the conversion function directly. The
// drawing tests create a static 200 wide under the fixture's owner window, let it paint, and scan
// the screen's pixels for dark columns. The icon test uses the image messages and checks the
// control's size and that the icons outlive it.
TEST(StaticControlFormatTest, StyleToTextFormat) {
    const std::pair<DWORD, UINT> cases[] = {
        {SS_LEFT, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_CENTER, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_RIGHT, DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_LEFTNOWORDWRAP, DT_LEFT | DT_EXPANDTABS},
        {SS_LEFT | SS_NOPREFIX, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX},
        {SS_LEFT | WS_GROUP | WS_VISIBLE, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS},
    };
    for (const auto& [style, format] : cases) EXPECT_EQ(device::StaticTextFormat(style), format) << style;
}

class StaticControlTest : public test::DialogTest {
protected:
    HWND Make(DWORD style, LPCWSTR text) {
        return CreateWindowExW(0, u"STATIC", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 20, owner, nullptr,
                               nullptr, nullptr);
    }
    // The horizontal extent of dark pixels in the control, after painting.
    std::pair<int, int> Ink(HWND control) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        RECT r;
        GetWindowRect(control, &r);
        HDC screen = GetDC(nullptr);
        int first = -1, last = -1;
        for (int x = r.left; x < r.right; ++x) {
            for (int y = r.top; y < r.bottom; ++y) {
                const COLORREF c = GetPixel(screen, x, y);
                // All three channels must be below half, so a light or strongly coloured
                // background does not count as ink.
                if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) {
                    if (first < 0) first = x - r.left;
                    last = x - r.left;
                    // One dark pixel settles a column, so the rest of it need not be read.
                    break;
                }
            }
        }
        ReleaseDC(nullptr, screen);
        return {first, last};
    }
};

TEST_F(StaticControlTest, TextLandsWhereTheAlignmentSays) {
    const auto left = Ink(Make(SS_LEFT, u"Hi"));
    ASSERT_GE(left.first, 0) << "the text was drawn";
    EXPECT_LT(left.second, 100);
    // The control's handle was not kept, so it is found as the owner's first child. It has to go
    // because the next one takes the same rectangle and the pixels would mix.
    DestroyWindow(GetWindow(owner, GW_CHILD));
    const auto right = Ink(Make(SS_RIGHT, u"Hi"));
    EXPECT_GT(right.first, 100);
    DestroyWindow(GetWindow(owner, GW_CHILD));
    const auto centre = Ink(Make(SS_CENTER, u"Hi"));
    // The middle of a 200 wide control is 100, so short centred text has to stay between 60 and
    // 140.
    EXPECT_GT(centre.first, 60);
    EXPECT_LT(centre.second, 140);
}

TEST_F(StaticControlTest, SetTextRepaints) {
    HWND label = Make(SS_LEFT, u"");
    // Shows that an empty label has no dark pixels, so any found later come from the new text.
    EXPECT_EQ(Ink(label).first, -1);
    SetWindowTextW(label, u"Now");
    EXPECT_GE(Ink(label).first, 0);
}

TEST_F(StaticControlTest, IconSetAndReplaced) {
    HWND icon = Make(SS_ICON, u"");
    EXPECT_EQ(SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    HICON stop = LoadIconW(nullptr, IDI_HAND);
    HICON question = LoadIconW(nullptr, IDI_QUESTION);
    EXPECT_EQ(SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(stop)), 0);
    // Setting an image hands back the previous one, which was 0 for the first icon and is the
    // first icon here.
    EXPECT_EQ(SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(question)),
              reinterpret_cast<LRESULT>(stop));
    RECT r;
    GetWindowRect(icon, &r);
    // The control was created 200 wide and has taken the icon's size, scaled for the screen's
    // resolution.
    EXPECT_EQ(r.right - r.left, device::ScaleForDpi(32));
    DestroyWindow(icon);
    // The caller's icons stay the caller's.
    EXPECT_TRUE(DestroyIcon(stop));
    EXPECT_TRUE(DestroyIcon(question));
}

}  // namespace
