/*
 * Drives the two shell activation helpers and the extra-controls call from a top-level window with
 * two children and a second top-level window. The tests work through one SHACTIVATEINFO:
 * deactivation stores the focused child in it and the next activation reads it back, so the order
 * of the calls decides what each check means.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/shell/InputPanel.h"

namespace {

// The record is a member so that it lives across the deactivate and activate calls of one test;
// its cbSize is filled in before the test body because a record of another size is refused.
class ActivationTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        window = Top("main", RECT{0, 26, 240, 294});
        first = Child("first", window, 1);
        second = Child("second", window, 2);
        other = Top("other", RECT{0, 26, 100, 100});
        info.cbSize = sizeof(info);
    }
    HWND window = nullptr, first = nullptr, second = nullptr, other = nullptr;
    SHACTIVATEINFO info{};
};

TEST_F(ActivationTest, DeactivationKeepsTheFocusAndActivationGivesItBack) {
    SetActiveWindow(window);
    SetFocus(second);
    EXPECT_TRUE(SHHandleWMActivate(window, WA_INACTIVE, HandleValue(window), &info, 0));
    EXPECT_EQ(info.hwndLastFocus, second);
    SetActiveWindow(other);
    SetFocus(other);
    SetActiveWindow(window);
    // The focus goes to the first child on purpose, so that finding it on the second afterwards
    // can only come from the record.
    SetFocus(first);
    EXPECT_TRUE(SHHandleWMActivate(window, WA_ACTIVE, 0, &info, 0));
    EXPECT_EQ(GetFocus(), second);

    // A focus outside the window is not the window's to keep; a kept child that is gone is not restored.
    SetFocus(other);
    // This overwrites the handle of the second child kept above; null shows that a foreign focus
    // clears the old entry.
    SHHandleWMActivate(window, WA_INACTIVE, 0, &info, 0);
    EXPECT_EQ(info.hwndLastFocus, nullptr);
    SetFocus(first);
    SHHandleWMActivate(window, WA_INACTIVE, 0, &info, 0);
    // The record still names the destroyed child here, so activation has to notice that and leave
    // the focus on the second.
    DestroyWindow(first);
    SetFocus(second);
    EXPECT_TRUE(SHHandleWMActivate(window, WA_CLICKACTIVE, 0, &info, 0));
    EXPECT_EQ(GetFocus(), second);
}

TEST_F(ActivationTest, SettingChangeFollowsThePanelAndBadRecordsAreRefused) {
    SipShowIM(SIPF_ON);
    EXPECT_TRUE(SHHandleWMSettingChange(window, SPI_SETSIPINFO, 0, &info));
    EXPECT_EQ(info.flags & 1u, 1u);
    SipShowIM(0);
    EXPECT_TRUE(SHHandleWMSettingChange(window, SPI_SETSIPINFO, 0, &info));
    EXPECT_EQ(info.flags & 1u, 0u);
    EXPECT_EQ(info.cbSize, sizeof(info));

    SHACTIVATEINFO wrong{};
    wrong.cbSize = 4;
    EXPECT_FALSE(SHHandleWMActivate(window, WA_ACTIVE, 0, &wrong, 0));
    EXPECT_FALSE(SHHandleWMSettingChange(window, 0, 0, &wrong));
    EXPECT_FALSE(SHHandleWMActivate(window, WA_ACTIVE, 0, nullptr, 0));
    // The record is good in this call, so the refusal comes from the window handle alone.
    EXPECT_FALSE(SHHandleWMSettingChange(HandleFromValue<HWND>(0x6660), 0, 0, &info));
}

TEST_F(ActivationTest, ExtraControlsMakeTheHiddenPreferenceControlAvailable) {
    EXPECT_TRUE(SHInitExtraControls());
    // The second call must succeed as well, since a program may ask more than once.
    EXPECT_TRUE(SHInitExtraControls());
    HWND preference = CreateWindowExW(0, WC_SIPPREF, u"", WS_CHILD, 0, 0, 5, 5, window, nullptr, nullptr, nullptr);
    ASSERT_NE(preference, nullptr);
    EXPECT_FALSE(IsWindowVisible(preference));
}

}  // namespace
