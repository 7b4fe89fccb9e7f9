// Tooltip texts kept for a bar, and the pop-up that shows one.
#include <gtest/gtest.h>

#include <memory>

#include "platform/comctl/Tooltips.h"
#include "support/ProgramDevice.h"

namespace {

// The list and the string in it belong to the caller. Freeing the string before reading Text(2)
// back shows whether Set made its own copy.
TEST(TooltipTexts, CopiesTheTextsAndTakesNullsAsNoTip) {
    auto owned = std::make_unique<std::u16string>(u"Browser Preview");
    LPCWSTR list[] = {nullptr, nullptr, owned->c_str()};
    device::TooltipTexts texts;
    texts.Set(3, reinterpret_cast<LPARAM>(list));
    owned.reset();  // the program may free its texts
    EXPECT_EQ(texts.Count(), 3);
    EXPECT_EQ(texts.Text(0), u"");
    EXPECT_EQ(texts.Text(2), u"Browser Preview");
    // Three texts have indexes 0 to 2, so 3 and -1 lie just outside and read as an empty text.
    EXPECT_EQ(texts.Text(3), u"");
    EXPECT_EQ(texts.Text(-1), u"");
    // A null list clears the texts even though the count given is 5.
    texts.Set(5, 0);
    EXPECT_EQ(texts.Count(), 0);
}

TEST(Tooltip, ShowsOnTheScreenAboveTheAnchorWithoutTakingActivation) {
    test::ProgramDevice device;
    SetActiveWindow(device.parent);
    device::ShowTooltip(u"Browser Preview", POINT{235, 300});
    HWND tip = device::TooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(test::TextOf(tip), u"Browser Preview");
    RECT rect;
    GetWindowRect(tip, &rect);
    EXPECT_LE(rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(rect.bottom, 300);
    EXPECT_GT(rect.right - rect.left, 20);
    EXPECT_EQ(GetActiveWindow(), device.parent);
    // An empty text takes the pop-up down instead of showing an empty one.
    device::ShowTooltip(u"", POINT{0, 0});
    EXPECT_EQ(device::TooltipWindow(), nullptr);
    device::ShowTooltip(u"Again", POINT{10, 5});  // no room above: shown below
    ASSERT_NE(device::TooltipWindow(), nullptr);
    GetWindowRect(device::TooltipWindow(), &rect);
    EXPECT_GE(rect.top, 5);
    device::HideTooltip();
}

}  // namespace
