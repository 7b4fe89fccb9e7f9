// Message boxes: what they show, and which button id each way of closing them returns.
#include "platform/shell/DoneButton.h"
#include "platform/shell/ShellStartup.h"
#include "platform/user/HostInput.h"
#include "platform/user/dialogs/MessageBoxLayout.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

using test::TextOf;

// Runs real message boxes and checks what they return and what they show. MessageBoxW blocks until
// its box ends, so an action is registered with WhenIdle first; the box's own loop runs it when
// idle, and it finds the box with GetActiveWindow and clicks, closes or types. What has to be seen
// while the box is alive is copied into locals by that action and checked after the call returns.
// The last test calls LayOutMessageBox alone, with metrics it sets itself and no window.
enum class Act { Click, Close, Enter, Escape };

// One way of ending a box. clickId matters to Act::Click alone and is 0 in the other cases.
struct BoxCase {
    const char* name;
    UINT style;
    Act act;
    int clickId;
    int expected;
};

// Sends the press and release in as host input instead of posting to the box, so the modal loop
// has to route the key to the right button itself.
void Key(WORD key) {
    for (auto kind : {device::RawEventKind::KeyDown, device::RawEventKind::KeyUp}) {
        device::RawEvent event;
        event.kind = kind;
        event.key = key;
        device::DeliverRawEvent(event);
    }
}

class MessageBoxTest : public test::DialogTest {
protected:
    // The base set-up resets the window system, so the shell can be connected only after it.
    void SetUp() override {
        DialogTest::SetUp();
        device::ConnectShellToWindowSystem();
    }
};

TEST_F(MessageBoxTest, ReturnsTheIdOfWhatClosedIt) {
    // Closing or Escape answers Cancel where there is such a button, OK on a box with OK alone,
    // and No on a yes/no box. Enter presses the default button, which is the first unless the
    // style moves it: MB_YESNO with MB_DEFBUTTON2 gives IDNO.
    const BoxCase cases[] = {
        {"OK button", MB_OK, Act::Click, IDOK, IDOK},
        {"close on an OK box", MB_OK, Act::Close, 0, IDOK},
        {"esc on an OK box", MB_OK, Act::Escape, 0, IDOK},
        {"close with a Cancel button", MB_OKCANCEL, Act::Close, 0, IDCANCEL},
        {"Cancel button", MB_OKCANCEL, Act::Click, IDCANCEL, IDCANCEL},
        {"enter is the first button", MB_OKCANCEL, Act::Enter, 0, IDOK},
        {"Yes button", MB_YESNO | MB_ICONQUESTION, Act::Click, IDYES, IDYES},
        {"close on yes/no is No", MB_YESNO, Act::Close, 0, IDNO},
        {"enter with the second default", MB_YESNO | MB_DEFBUTTON2, Act::Enter, 0, IDNO},
        {"No of three", MB_YESNOCANCEL, Act::Click, IDNO, IDNO},
        {"esc of three", MB_YESNOCANCEL, Act::Escape, 0, IDCANCEL},
    };
    for (const BoxCase& c : cases) {
        bool ownerDisabled = false;
        // Capturing the loop's locals by reference works because MessageBoxW does not return until
        // the box has ended, while they are still in scope.
        WhenIdle([&] {
            HWND box = GetActiveWindow();
            ownerDisabled = !IsWindowEnabled(owner);
            switch (c.act) {
                case Act::Click: SendMessageW(GetDlgItem(box, c.clickId), BM_CLICK, 0, 0); break;
                case Act::Close: PostMessageW(box, WM_CLOSE, 0, 0); break;
                case Act::Enter: Key(VK_RETURN); break;
                case Act::Escape: Key(VK_ESCAPE); break;
            }
        });
        EXPECT_EQ(MessageBoxW(owner, u"Text", u"Caption", c.style), c.expected) << c.name;
        EXPECT_TRUE(ownerDisabled) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        // A hook stays registered after its action has run. Clearing it stops hooks from piling up
        // and keeps an action that did not run from firing in the next case with dead references.
        device::ClearIdleHooks();
    }
}

TEST_F(MessageBoxTest, ShowsCaptionTextIconAndButtons) {
    // A snapshot taken while the box is open; its windows are gone by the time MessageBoxW
    // returns.
    struct Shown {
        std::u16string caption;
        std::vector<std::u16string> texts;
        bool hasIcon = false;
        bool hasDone = false;
        DWORD exStyle = 0;
        RECT rect{};
    } shown;
    WhenIdle([&] {
        HWND box = GetActiveWindow();
        shown.caption = TextOf(box);
        shown.exStyle = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
        shown.hasDone = device::HasDoneButton(box);
        GetWindowRect(box, &shown.rect);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            shown.texts.push_back(TextOf(c));
            if (SendMessageW(c, STM_GETIMAGE, IMAGE_ICON, 0)) shown.hasIcon = true;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Unable to load the file.", u"Quiltpage", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(shown.caption, u"Quiltpage");
    EXPECT_NE(std::find(shown.texts.begin(), shown.texts.end(), u"Unable to load the file."), shown.texts.end());
    EXPECT_NE(std::find(shown.texts.begin(), shown.texts.end(), u"OK"), shown.texts.end());
    EXPECT_TRUE(shown.hasIcon);
    EXPECT_TRUE(shown.exStyle & WS_EX_CAPTIONOKBTN) << "Done answers OK";
    EXPECT_TRUE(shown.hasDone) << "the shell shows Done for it";
    EXPECT_EQ(shown.rect.left, 0);
    EXPECT_EQ(shown.rect.right, device::Options().screenWidth);
    EXPECT_GE(shown.rect.top, device::ScaleForDpi(26));
    EXPECT_LE(shown.rect.bottom, device::Options().screenHeight);
}

TEST_F(MessageBoxTest, WithoutOwnerAndWithUnknownStyles) {
    WhenIdle([] { PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(MessageBoxW(nullptr, u"No owner", nullptr, MB_OK), IDOK);
    // Starts as true so that the false expected below must have come from looking at the box.
    bool hasDone = true;
    WhenIdle([&] {
        hasDone = device::HasDoneButton(GetActiveWindow());
        PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0);  // not one of its buttons: ignored
        PostMessageW(GetActiveWindow(), WM_COMMAND, IDYES, 0);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Sure?", u"x", MB_YESNO), IDYES);
    EXPECT_FALSE(hasDone);
    // No idle action is registered here, so nothing would press a button; a style outside the
    // supported sets is expected to answer 0.
    EXPECT_EQ(MessageBoxW(owner, u"Abort?", u"x", 2 /* abort, retry, ignore */), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(MessageBoxLayoutTest, LongTextIsCutButTheButtonsStayOnScreen) {
    device::MessageBoxMetrics m;
    // The height is given directly, so a short string can stand for a very long text without being
    // measured.
    m.textHeight = 2000;
    const device::DialogLayout layout = device::LayOutMessageBox(u"long", u"c", MB_YESNO | MB_ICONSTOP, m);
    ASSERT_EQ(layout.items.size(), 4u);  // icon, text, Yes, No
    const RECT& no = layout.items.back().rect;
    EXPECT_EQ(layout.items.back().id, IDNO);
    // Item rectangles are relative to the box, so its origin is added before comparing with the
    // screen height.
    EXPECT_LE(layout.origin.y + 2 + no.bottom, m.screenHeight);
    EXPECT_GE(layout.origin.y, m.top);
    EXPECT_EQ(layout.exStyle & WS_EX_CAPTIONOKBTN, 0u) << "no OK among its buttons";
    // The buttons do not overlap.
    EXPECT_LE(layout.items[2].rect.right, layout.items[3].rect.left);
}

}  // namespace
