// Templates become dialog windows with their controls where the dialog units put them.
#include "platform/gdi/DialogUnits.h"
#include "platform/user/dialogs/DialogLayout.h"
#include "platform/user/dialogs/DialogState.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

using test::Child;
using test::TemplateBuilder;
using test::TextOf;

// Follows dialog templates from their bytes to live windows. The plain tests parse a built
// template with ReadDialog and pass the result to LayOutDialog, so rectangles, ids and class names
// can be checked without creating a window. The fixture tests give templates to the dialog
// creation calls, and RecordingProc stores what it receives in a Seen passed as the init
// parameter. They compare the controls' place, order, font and focus with the template, then check
// dpi scaling, icon loading, the release of dialog state and the failure paths.
struct LayoutCase {
    SIZE baseUnits;
    RECT expectedItem;  // item at (10, 20), 40 x 12 dialog units
    SIZE expectedClient;  // 160 x 100 dialog units
};

TEST(DialogLayoutTest, ConvertsDialogUnitsWithTheBaseUnits) {
    // Horizontal units are multiplied by the base width and divided by 4, vertical ones by the
    // base height and divided by 8, rounding down. The far edges are converted as positions, not
    // as a size added to the near edge: with {7, 15} the bottom is (20 + 12) * 15 / 8 = 60, while
    // 37 plus a converted height of 22 would give 59.
    const LayoutCase cases[] = {
        {{6, 13}, {15, 32, 75, 52}, {240, 162}},
        {{12, 26}, {30, 65, 150, 104}, {480, 325}},
        {{7, 15}, {17, 37, 87, 60}, {280, 187}},
    };
    TemplateBuilder builder(WS_POPUP, 160, 100);
    // The item asks for WS_POPUP and leaves out WS_CHILD, so the style check below can tell that
    // the layout swapped the two.
    builder.Item(test::ButtonAtom, u"Go", 5, WS_VISIBLE | WS_POPUP | BS_PUSHBUTTON, 10, 20, 40, 12);
    auto parsed = device::ReadDialog(static_cast<const BYTE*>(builder.Data()), builder.Size());
    ASSERT_TRUE(parsed) << parsed.Error();
    for (const LayoutCase& c : cases) {
        device::DialogLayout layout = device::LayOutDialog(*parsed, c.baseUnits);
        ASSERT_EQ(layout.items.size(), 1u);
        const RECT& r = layout.items[0].rect;
        EXPECT_EQ(r.left, c.expectedItem.left);
        EXPECT_EQ(r.top, c.expectedItem.top);
        EXPECT_EQ(r.right, c.expectedItem.right);
        EXPECT_EQ(r.bottom, c.expectedItem.bottom);
        EXPECT_EQ(layout.clientSize.cx, c.expectedClient.cx);
        EXPECT_EQ(layout.clientSize.cy, c.expectedClient.cy);
        // A control is always a child, whatever the template says.
        EXPECT_EQ(layout.items[0].style & (WS_CHILD | WS_POPUP), WS_CHILD);
        EXPECT_EQ(layout.items[0].className, u"BUTTON");
    }
}

TEST(DialogLayoutTest, StaticIdAndOrdinalText) {
    TemplateBuilder builder(WS_POPUP, 100, 50);
    builder.IconItem(1, 0xFFFF, 8, 10);
    auto parsed = device::ReadDialog(static_cast<const BYTE*>(builder.Data()), builder.Size());
    ASSERT_TRUE(parsed);
    device::DialogLayout layout = device::LayOutDialog(*parsed, SIZE{6, 13});
    // The template stores the id as the 16-bit value 0xFFFF, which comes out sign-extended as -1.
    EXPECT_EQ(layout.items[0].id, -1);
    // An ordinal in place of text is kept as two units, the 0xFFFF marker and then the number, so
    // later steps can tell it from a real string.
    EXPECT_EQ(layout.items[0].text, (std::u16string{char16_t{0xFFFF}, char16_t{1}}));
    EXPECT_EQ(layout.items[0].className, u"STATIC");
}

TEST(DialogLayoutTest, FontRecordFollowsTheDpi) {
    // The height is points * dpi / 72, rounded to nearest: 8 * 96 / 72 = 10.67 gives 11, and at
    // 192 dpi 21.33 gives 21, so doubling the dpi does not exactly double the height. The negative
    // sign asks for character height rather than cell height.
    EXPECT_EQ(device::DialogFontRecord(8, u"Tahoma", 96).lfHeight, -11);
    EXPECT_EQ(device::DialogFontRecord(8, u"Tahoma", 192).lfHeight, -21);
    EXPECT_EQ(std::u16string(device::DialogFontRecord(8, u"Tahoma", 96).lfFaceName), u"Tahoma");
}

class DialogTemplateTest : public test::DialogTest {};

// Has to outlive the dialog it is passed to, because RecordingProc keeps its address in the window
// and goes on adding messages until the window is destroyed.
struct Seen {
    HWND initFocus = nullptr;
    LPARAM initParam = 0;
    int initCount = 0;
    std::vector<UINT> messages;
};

// Expects a Seen pointer as the init parameter and keeps it in DWL_USER for later messages. A
// message that finds DWL_USER still zero is not recorded.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* seen = reinterpret_cast<Seen*>(lParam);
        SetWindowLongPtrW(dialog, DWL_USER, lParam);
        seen->initFocus = reinterpret_cast<HWND>(wParam);
        seen->initParam = lParam;
        ++seen->initCount;
        // TRUE accepts the focus offered in wParam; the focus check after creation relies on it.
        return TRUE;
    }
    if (auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrW(dialog, DWL_USER))) seen->messages.push_back(message);
    if (message == WM_USER + 5) {
        // The result has to be stored before returning, since TRUE by itself just says that the
        // message was handled.
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, 1234);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTemplateTest, CreatesEachControlAtItsPlace) {
    TemplateBuilder builder(WS_POPUP | WS_BORDER | WS_VISIBLE, 150, 90, u"Sample");
    builder.Item(test::StaticAtom, u"Name:", 0xFFFF, Child | SS_LEFT, 4, 6, 40, 8)
        .Item(test::ButtonAtom, u"Bold", 30, Child | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 20, 60, 12)
        .Item(test::ButtonAtom, u"Cancel", IDCANCEL, Child | WS_TABSTOP, 100, 2, 45, 14);
    // The same places as in the items above, but as corners instead of a position and size: 4, 6,
    // 40, 8 becomes {4, 6, 44, 14}.
    const RECT unitRects[] = {{4, 6, 44, 14}, {4, 20, 64, 32}, {100, 2, 145, 16}};
    const char16_t* classes[] = {u"STATIC", u"BUTTON", u"BUTTON"};
    const int ids[] = {-1, 30, IDCANCEL};

    Seen seen;
    HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Data(), owner, RecordingProc,
                                             reinterpret_cast<LPARAM>(&seen));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog), u"Sample");
    EXPECT_EQ(seen.initCount, 1);
    EXPECT_EQ(seen.initParam, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.initFocus, GetDlgItem(dialog, 30)) << "the first tab stop is offered the focus";
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_USER), reinterpret_cast<LONG_PTR>(&seen));
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));

    RECT client;
    GetClientRect(dialog, &client);
    // The template's size describes the client area, so the border must not be taken out of it.
    RECT whole{0, 0, 150, 90};
    ASSERT_TRUE(MapDialogRect(dialog, &whole));
    EXPECT_EQ(client.right, whole.right);
    EXPECT_EQ(client.bottom, whole.bottom);

    // Control order is template order.
    HWND control = GetWindow(dialog, GW_CHILD);
    std::vector<HWND> inOrder;
    // The walk meets the controls in the reverse of template order, so inserting at the front
    // restores it.
    for (; control; control = GetWindow(control, GW_HWNDNEXT)) inOrder.insert(inOrder.begin(), control);
    ASSERT_EQ(inOrder.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        WCHAR name[16] = {};
        GetClassNameW(inOrder[i], name, 16);
        EXPECT_EQ(std::u16string(name), classes[i]);
        EXPECT_EQ(GetDlgCtrlID(inOrder[i]), ids[i]);
        RECT expected = unitRects[i];
        // Converting with the dialog's own base units keeps the expectation independent of the
        // pixel size of the font in use.
        MapDialogRect(dialog, &expected);
        RECT actual = test::ClientRectIn(dialog, inOrder[i]);
        EXPECT_EQ(actual.left, expected.left) << i;
        EXPECT_EQ(actual.top, expected.top) << i;
        EXPECT_EQ(actual.right, expected.right) << i;
        EXPECT_EQ(actual.bottom, expected.bottom) << i;
        EXPECT_EQ(SendMessageW(inOrder[i], WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
    }
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDCANCEL)), u"Cancel");
    // A modeless dialog with WS_VISIBLE shows once initialised, with the offered focus.
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 30));

    // A handled message answers with DWL_MSGRESULT.
    EXPECT_EQ(SendMessageW(dialog, WM_USER + 5, 0, 0), 1234);
    DestroyWindow(dialog);
}

TEST_F(DialogTemplateTest, BaseUnitsScaleWithTheDpi) {
    TemplateBuilder builder(WS_POPUP, 100, 100);
    auto measure = [&](int dpi) {
        device::Options().dpi = dpi;
        Seen seen;
        HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Data(), owner, RecordingProc,
                                                 reinterpret_cast<LPARAM>(&seen));
        // A rectangle of 4 by 8 dialog units spans one base unit in both directions, so its mapped
        // corner is the pair of base units itself.
        RECT r{0, 0, 4, 8};
        MapDialogRect(dialog, &r);
        DestroyWindow(dialog);
        return SIZE{r.right, r.bottom};
    };
    const SIZE at96 = measure(96);
    const SIZE at192 = measure(192);
    // The dpi lives in device options shared with other tests, so it goes back to 96 before the
    // checks.
    device::Options().dpi = 96;
    EXPECT_GE(at96.cx, 4);
    EXPECT_LE(at96.cx, 9);
    EXPECT_GE(at96.cy, 11);
    EXPECT_LE(at96.cy, 16);
    // Twice the pixels per point, give or take the rounding of the font's pixel height.
    EXPECT_NEAR(at192.cx, 2 * at96.cx, 2);
    EXPECT_NEAR(at192.cy, 2 * at96.cy, 4);
}

TEST_F(DialogTemplateTest, IconStaticLoadsItsIcon) {
    TemplateBuilder builder(WS_POPUP, 100, 60);
    builder.IconItem(32513, 40, 8, 10);  // a device icon, loaded with no instance
    Seen seen;
    HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Data(), owner, RecordingProc,
                                             reinterpret_cast<LPARAM>(&seen));
    ASSERT_NE(dialog, nullptr);
    HWND icon = GetDlgItem(dialog, 40);
    EXPECT_NE(SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    // The ordinal names the icon and must not turn up as the control's text.
    EXPECT_EQ(TextOf(icon), u"");
    RECT r = test::ClientRectIn(dialog, icon);
    // The item asks for 20 by 20 dialog units, but the control is expected to take the icon's
    // width, 32 pixels scaled for the dpi.
    EXPECT_EQ(r.right - r.left, device::ScaleForDpi(32));
    DestroyWindow(dialog);
}

// Claims to have handled whatever it is sent, destruction included, so the release of dialog state
// cannot depend on the procedure letting messages through.
INT_PTR HandlesEverythingProc(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

TEST_F(DialogTemplateTest, AModelessDialogsStateGoesWithItsWindowWhateverItsProcedureAnswers) {
    TemplateBuilder builder(WS_POPUP, 100, 60);
    for (DLGPROC procedure : {&HandlesEverythingProc, &RecordingProc}) {
        Seen seen;
        HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Data(), owner, procedure,
                                                 reinterpret_cast<LPARAM>(&seen));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(device::FindDialogState(dialog), nullptr);
        DestroyWindow(dialog);
        EXPECT_EQ(device::FindDialogState(dialog), nullptr);
    }
}

TEST_F(DialogTemplateTest, UnreadableTemplatesAndUnknownClassesFail) {
    TemplateBuilder unknown(WS_POPUP, 100, 60);
    unknown.NamedItem(u"NoSuchClass", u"", 7, test::Child, 0, 0, 10, 10);
    TemplateBuilder unknownAtom(WS_POPUP, 100, 60);
    unknownAtom.Item(0x99, u"", 8, test::Child, 0, 0, 10, 10);
    Seen seen;
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, owner, RecordingProc, 0), nullptr);
    // A modal call reports failure as -1, where the modeless one above returns null.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, unknownAtom.Data(), owner, RecordingProc, reinterpret_cast<LPARAM>(&seen)), -1);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, unknown.Data(), owner, RecordingProc, reinterpret_cast<LPARAM>(&seen)),
              -1);
    EXPECT_EQ(seen.initCount, 0) << "no dialog procedure runs for a dialog that cannot be made";
    // A modal run disables its owner, so a failed one must leave the owner usable.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), owner) << "nothing is left behind";
}

}  // namespace
