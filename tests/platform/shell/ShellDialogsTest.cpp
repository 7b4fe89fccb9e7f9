/*
 * Exercises the shell calls that size a dialog, give it a Done button and raise or lower the input
 * panel, against a real top-level window. Every test acts on the dialog made in SetUp and on
 * device-wide state such as screen options, panel and navigation bar. Results are read back
 * through the device queries, the window rectangle or the messages the spy recorded.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/DoneButton.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/NavigationBar.h"
#include "platform/user/Window.h"

namespace {

class ShellDialogsTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The rectangle holds edges, so this window is 190 by 160, the size that MoveWindow later
        // restores.
        dialog = Top("dialog", RECT{10, 40, 200, 200});
        SetActiveWindow(dialog);
    }
    RECT Frame() {
        RECT r{};
        GetWindowRect(dialog, &r);
        return r;
    }
    // As vectors, two rectangles compare with EXPECT_EQ, and a failure prints the four edges.
    static std::vector<LONG> V(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

    HWND dialog = nullptr;
};

TEST_F(ShellDialogsTest, InitDialogSizesLowersThePanelAndShowsDone) {
    struct Case {
        const char* what;
        int dpi;
        bool panelBefore;
        DWORD flags;
        RECT frame;
        bool panelAfter;
        bool done;
    } cases[] = {
        {"full screen, panel lowered (12)", 96, true, 12, {0, 26, 240, 294}, false, false},
        {"the same with Done (13)", 96, false, 13, {0, 26, 240, 294}, false, true},
        {"at 192 dpi", 192, false, 13, {0, 52, 480, 588}, false, true},
        {"without a menu bar", 96, false, SHIDIF_FULLSCREENNOMENUBAR, {0, 26, 240, 320}, false, false},
        {"sized above a raised panel", 96, true, SHIDIF_SIZEDLG, {0, 26, 240, 214}, true, false},
        {"done alone leaves the size", 96, false, SHIDIF_DONEBUTTON, {10, 40, 200, 200}, false, true},
    };
    // The frame scales with dpi: at 192 the screen is 480 by 640, the top edge 26 becomes 52 and
    // the bottom is 640 - 52 = 588.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device::Options().dpi = c.dpi;
        device::Options().screenWidth = 240 * c.dpi / 96;
        device::Options().screenHeight = 320 * c.dpi / 96;
        // Size, Done button and panel outlast a row, so each is reset first. Otherwise the last
        // row, which expects an untouched size, would start from the frame of the row before.
        MoveWindow(dialog, 10, 40, 190, 160, FALSE);
        SHDoneButton(dialog, SHDB_HIDE);
        SipShowIM(c.panelBefore ? SIPF_ON : 0);
        SHINITDLGINFO info{SHIDIM_FLAGS, dialog, c.flags};
        EXPECT_TRUE(SHInitDialog(&info));
        EXPECT_EQ(V(Frame()), V(c.frame));
        EXPECT_EQ(device::IsInputPanelShown(), c.panelAfter);
        EXPECT_EQ(device::HasDoneButton(dialog), c.done);
    }
    // The flags count only when the mask names them, so 13 with a zero mask is refused.
    SHINITDLGINFO noMask{0, dialog, 13};
    EXPECT_FALSE(SHInitDialog(&noMask));
    SHINITDLGINFO noWindow{SHIDIM_FLAGS, HandleFromValue<HWND>(0x8880), 13};
    EXPECT_FALSE(SHInitDialog(&noWindow));
    EXPECT_FALSE(SHInitDialog(nullptr));
}

TEST_F(ShellDialogsTest, TheDoneButtonInTheNavigationBarSendsOkToTheWindowInFront) {
    SetWindowTextW(dialog, u"Table");
    ASSERT_NE(device::CreateNavigationBar(), nullptr);
    EXPECT_EQ(device::NavigationBarTitle(), u"Table");
    EXPECT_TRUE(device::IsEmpty(device::DoneButtonRect()));
    ASSERT_TRUE(SHDoneButton(dialog, SHDB_SHOW));
    const RECT done = device::DoneButtonRect();
    ASSERT_FALSE(device::IsEmpty(done));
    EXPECT_LE(done.bottom, 26);
    // Commands scans the whole record, so anything recorded before the tap must go.
    spy.record.clear();
    for (const auto& e : test::Tap(test::Centre(done))) device::DeliverRawEvent(e);
    Pump();
    EXPECT_EQ(Commands("dialog"), std::vector<WPARAM>{IDOK});
    EXPECT_EQ(GetActiveWindow(), dialog) << "the bar never takes the activation";
    ASSERT_TRUE(SHDoneButton(dialog, SHDB_HIDE));
    EXPECT_EQ(device::DoneButtonTarget(), nullptr);
    EXPECT_FALSE(SHDoneButton(dialog, 7));
}

TEST_F(ShellDialogsTest, AnInputDialogPutsThePanelBackAsItFoundIt) {
    for (bool up : {false, true}) {
        SipShowIM(up ? SIPF_ON : 0);
        SHInputDialog(dialog, WM_INITDIALOG, 0);
        // The panel is flipped between the two ends. If WM_COMMAND saved the state again,
        // WM_DESTROY would restore the flipped one and the check would fail.
        SipShowIM(up ? 0 : SIPF_ON);
        SHInputDialog(dialog, WM_COMMAND, 0);
        SHInputDialog(dialog, WM_DESTROY, 0);
        EXPECT_EQ(device::IsInputPanelShown(), up);
    }
}

}  // namespace
