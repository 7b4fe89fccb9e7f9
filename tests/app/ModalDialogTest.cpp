// The dialog procedure turns dialog messages into hooks once message 272 has attached the object,
// and RunModal reports how the dialog ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AboutDialog.h"
#include "app/ModalDialog.h"
#include "res/resource.h"
#include "support/ProgramDevice.h"

namespace {

constexpr int AboutTemplate = IDD_ABOUT;
// This value and InitResult differ from each other and from 0, the result of an unhandled message,
// so a test can tell whose result DialogProc returned.
constexpr INT_PTR NotifyResult = 9;
constexpr INT_PTR InitResult = 5;

// Logs the hooks that DialogProc calls, in order and with their arguments. OnCommand also calls
// the base, whose handling of commands 1 and 2 ends a running dialog; the other overrides replace
// the base behaviour.
class SpyDialog : public ModalDialog {
public:
    // With flags 0 the bar comes from the CreateMenuBar hook, which suits tests that call
    // DialogProc by hand. Those that go through RunModal pass DefaultFlags.
    SpyDialog(int templateId, HINSTANCE instance, DWORD dialogFlags) : ModalDialog(templateId, instance) {
        flags = dialogFlags;
    }

    void OnInitMenuPopup(WPARAM menu) override { Record("OnInitMenuPopup " + std::to_string(menu)); }
    void OnPrivateMessage(HWND window, WPARAM wParam, LPARAM lParam) override {
        Record("OnPrivateMessage" + Own(window) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    }
    void OnTimer(HWND window) override { Record("OnTimer" + Own(window)); }
    INT_PTR OnCommand(HWND window, int id, LPARAM control, int code) override {
        Record("OnCommand" + Own(window) + " " + std::to_string(id) + " " + std::to_string(control) + " " +
               std::to_string(code));
        return ModalDialog::OnCommand(window, id, control, code);
    }
    INT_PTR OnInitDialog(HWND window, WPARAM wParam) override {
        // The object is reachable from the window, and the fields are set, before this hook runs.
        const bool attached = GetWindowLongPtrW(window, DWL_USER) == reinterpret_cast<LONG_PTR>(this);
        // Each word is added only if its condition holds, so "OnInitDialog attached dialog bar 3"
        // shows that the object was stored, both fields were set, and wParam 3 came through.
        Record("OnInitDialog" + Own(window) + (attached ? " attached" : "") + (dialog == window ? " dialog" : "") +
               (menuBar ? " bar" : "") + " " + std::to_string(wParam));
        return InitResult;
    }
    INT_PTR OnNotify(HWND window, LPARAM notification) override {
        Record("OnNotify" + Own(window) + " " + std::to_string(notification));
        return NotifyResult;
    }
    HWND CreateMenuBar(HWND window) override {
        Record("CreateMenuBar" + Own(window));
        return ownBar;
    }
    void OnPaint(HWND window) override { Record("OnPaint" + Own(window)); }

    HWND Dialog() const { return dialog; }
    HWND Bar() const { return menuBar; }

    std::vector<std::string> calls;
    // A hook called with another handle is logged with "(other window)" and no longer matches the
    // expected text. Under RunModal the handle is known only once the box is up, so lines logged
    // before that carry the mark.
    HWND expectedWindow = nullptr;
    HWND ownBar = nullptr;  // what the CreateMenuBar hook hands back

private:
    void Record(std::string call) { calls.push_back(std::move(call)); }
    std::string Own(HWND window) const { return window == expectedWindow ? "" : " (other window)"; }
};

// A plain dialog procedure that never attaches anything: the window for calling DialogProc by hand.
INT_PTR DetachedProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Null when the program has no such dialog, since a null resource must not be loaded.
const void* LoadTemplate(HINSTANCE instance, int id) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
    return resource ? LockResource(LoadResource(instance, resource)) : nullptr;
}

// Gives two ways to test: a detached dialog whose messages are handed to DialogProc one by one, or
// RunModal with callbacks queued on the device.
class ModalDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A test may have destroyed some of these windows already, as the menu bar test does,
        // hence the check on each.
        for (HWND window : created)
            if (IsWindow(window)) DestroyWindow(window);
    }

    // The system delivers this window's own messages to DetachedProc, so DialogProc sees nothing
    // but what a test passes to it, and the logs hold no stray calls.
    HWND DetachedDialog() {
        HWND window = CreateDialogIndirectParamW(device.instance, LoadTemplate(device.instance, AboutTemplate),
                                                 device.parent, DetachedProc, 0);
        created.push_back(window);
        return window;
    }

    // Stands in for a menu bar. It has neither parent nor owner, so it does not vanish along with
    // another window; if it is gone, it was destroyed on purpose.
    HWND PlainWindow() {
        HWND window = CreateWindowExW(0, u"STATIC", u"bar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, device.instance,
                                      nullptr);
        created.push_back(window);
        return window;
    }

    test::ProgramDevice device;
    std::vector<HWND> created;
};

// One direct call of DialogProc with the hooks and the result it must lead to. An empty list means
// that no hook may run.
struct Delivery {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> calls;  // the hooks this delivery reaches, in order
    INT_PTR result;
};

TEST_F(ModalDialogTest, NoHookRunsUntilInitDialogAttachesTheObject) {
    HWND window = DetachedDialog();
    ASSERT_NE(window, nullptr);
    SpyDialog spy(AboutTemplate, device.instance, 0);
    spy.expectedWindow = window;
    spy.ownBar = PlainWindow();
    const LPARAM self = reinterpret_cast<LPARAM>(&spy);
    // The order of the rows is the test. Ahead of WM_INITDIALOG the same WM_PAINT and WM_NOTIFY
    // give 0 and no call; that message brings the object in its lParam, and afterwards both reach
    // their hooks. The menu bar is created first, so OnInitDialog can already use it.
    const Delivery sequence[] = {
        {WM_PAINT, 0, 0, {}, 0},
        {WM_COMMAND, MAKEWPARAM(IDOK, 0), 0, {}, 0},
        {WM_NOTIFY, 0, 77, {}, 0},
        {WM_TIMER, 1, 0, {}, 0},
        {WM_DESTROY, 0, 0, {}, 0},
        {WM_INITDIALOG, 3, self, {"CreateMenuBar", "OnInitDialog attached dialog bar 3"}, InitResult},
        {WM_PAINT, 0, 0, {"OnPaint"}, 0},
        {WM_NOTIFY, 0, 77, {"OnNotify 77"}, NotifyResult},
    };
    for (const Delivery& d : sequence) {
        spy.calls.clear();
        EXPECT_EQ(ModalDialog::DialogProc(window, d.message, d.wParam, d.lParam), d.result) << d.message;
        EXPECT_EQ(spy.calls, d.calls) << d.message;
    }
    EXPECT_EQ(spy.Dialog(), window);
    EXPECT_EQ(spy.Bar(), spy.ownBar);
}

TEST_F(ModalDialogTest, EachMessageReachesItsHookWithItsResult) {
    HWND window = DetachedDialog();
    ASSERT_NE(window, nullptr);
    SpyDialog spy(AboutTemplate, device.instance, 0);
    spy.expectedWindow = window;
    ASSERT_EQ(ModalDialog::DialogProc(window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&spy)), InitResult);
    // The last three rows are messages without a hook: nothing is logged and the result is 0,
    // which leaves them to the dialog manager.
    const Delivery cases[] = {
        {WM_PAINT, 0, 0, {"OnPaint"}, 0},
        {WM_NOTIFY, 4, 1234, {"OnNotify 1234"}, NotifyResult},
        // Low word the id, high word the code; a command other than 1 and 2 is not handled.
        {WM_COMMAND, MAKEWPARAM(40, 3), 66, {"OnCommand 40 66 3"}, 0},
        {WM_TIMER, 7, 0, {"OnTimer"}, 0},
        {WM_INITMENUPOPUP, 153, 0, {"OnInitMenuPopup 153"}, 0},
        {WM_PRIVATE_1045, 11, 22, {"OnPrivateMessage 11 22"}, 0},
        {WM_SIZE, 0, 0, {}, 0},
        {WM_USER + 2, 1, 2, {}, 0},
        {WM_CHAR, 'a', 0, {}, 0},
    };
    for (const Delivery& d : cases) {
        spy.calls.clear();
        EXPECT_EQ(ModalDialog::DialogProc(window, d.message, d.wParam, d.lParam), d.result) << d.message;
        EXPECT_EQ(spy.calls, d.calls) << d.message;
    }
    EXPECT_TRUE(IsWindow(window)) << "an unhandled command leaves the dialog open";
}

TEST_F(ModalDialogTest, TheDialogsOwnMenuBarGoesWithTheWindow) {
    // With EmptyMenuBar clear the hook supplies the bar; it is destroyed with the dialog all the same.
    HWND window = DetachedDialog();
    SpyDialog spy(AboutTemplate, device.instance, 0);
    spy.expectedWindow = window;
    spy.ownBar = PlainWindow();
    ModalDialog::DialogProc(window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&spy));
    // Called by hand, so the dialog window itself still exists here and the bar can only have been
    // destroyed by the handling of this message.
    EXPECT_EQ(ModalDialog::DialogProc(window, WM_DESTROY, 0, 0), 0);
    EXPECT_FALSE(IsWindow(spy.ownBar));
}

// A dialog run from start to end. Only the last press closes it; earlier ones must leave it open.
struct RunCase {
    std::vector<int> presses;  // commands sent to the running dialog, in order
    INT_PTR result;
    std::vector<std::string> commands;
};

TEST_F(ModalDialogTest, RunModalReturnsHowTheDialogEnded) {
    const RunCase cases[] = {
        {{IDOK}, 1, {"OnCommand 1 0 0"}},
        {{IDCANCEL}, 0, {"OnCommand 2 0 0"}},
        {{40, IDOK}, 1, {"OnCommand 40 0 0", "OnCommand 1 0 0"}},
    };
    for (const RunCase& c : cases) {
        SpyDialog spy(AboutTemplate, device.instance, ModalDialog::DefaultFlags);
        HWND seenBar = nullptr;
        for (int id : c.presses) {
            // One callback per press. The id is captured by value because the loop variable is
            // gone when RunModal calls back; the spy and seenBar outlive that call, so references
            // to them stay valid.
            device.Then([&spy, &seenBar, id](HWND box) {
                spy.expectedWindow = box;
                seenBar = spy.Bar();
                PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
            });
        }
        // The device goes on collecting boxes from case to case, and the count below is meant for
        // this run only.
        device.boxes.clear();
        EXPECT_EQ(spy.RunModal(device.parent), c.result);
        std::vector<std::string> commands;
        // Initialisation and painting are logged too, so only lines starting with "OnCommand" are
        // kept for the comparison.
        for (const std::string& call : spy.calls)
            if (call.rfind("OnCommand", 0) == 0) commands.push_back(call);
        EXPECT_EQ(commands, c.commands);
        // The third case presses 40 and then IDOK, so two boxes are expected: the dialog must turn
        // up again after the first command.
        EXPECT_EQ(device.boxes.size(), c.presses.size()) << "the dialog stays open after a command it ignores";
        EXPECT_NE(seenBar, nullptr) << "the dialog has an empty menu bar of its own while it runs";
        EXPECT_FALSE(IsWindow(seenBar)) << "and it is gone once the dialog is";
        EXPECT_FALSE(IsWindow(spy.Dialog()));
        // A modal dialog disables its owner while it runs, and the owner must take input again
        // once it has ended.
        EXPECT_TRUE(IsWindowEnabled(device.parent));
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(ModalDialogTest, AMissingTemplateShowsNothingAndCallsNoHook) {
    // No dialog has id 999. The result -1 keeps this failure apart from 0 for cancel and 1 for OK.
    SpyDialog spy(999, device.instance, ModalDialog::DefaultFlags);
    EXPECT_EQ(spy.RunModal(device.parent), -1);
    EXPECT_TRUE(spy.calls.empty());
    EXPECT_TRUE(device.boxes.empty());
}

TEST_F(ModalDialogTest, FullScreenDialogsCoverTheScreen) {
    SpyDialog spy(AboutTemplate, device.instance, ModalDialog::DefaultFlags);
    RECT frame{};
    // The frame has to be read while the dialog is open, as the window no longer exists when
    // RunModal returns.
    device.Then([&frame](HWND box) {
        GetWindowRect(box, &frame);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(spy.RunModal(device.parent), 1);
    // The full width of the screen, and far taller than the template's 115 units.
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GT(frame.bottom - frame.top, GetSystemMetrics(SM_CYSCREEN) / 2);
}

// Uses the real dialog class instead of the spy. The name is read from its control while the box
// is up, and IDOK then ends the dialog with result 1.
TEST_F(ModalDialogTest, AboutBoxShowsTheTemplatesNameAndEndsOnDone) {
    AboutDialog about(IDD_ABOUT, device.instance);
    std::u16string name;
    device.Then([&](HWND box) {
        name = test::TextOf(GetDlgItem(box, IDC_ABOUT_NAME));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(about.RunModal(device.parent), 1);
    EXPECT_EQ(name, u"Quiltpage");
    ASSERT_EQ(device.boxes.size(), 1u);
    EXPECT_TRUE(device.boxes[0].Shows(u"Version 1.23.88"));
}

}  // namespace
