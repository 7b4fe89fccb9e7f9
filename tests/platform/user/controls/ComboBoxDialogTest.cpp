// The list controls and the up-down control in a dialog made from an in-memory template, as the
// program's dialogs make them.
#include <gtest/gtest.h>

#include <functional>

#include "platform/api/comctl.h"
#include "platform/user/IdleHooks.h"
#include "ComboBoxTestSupport.h"

namespace {

// A classic dialog template, written field by field.
class TemplateBytes {
public:
    // Writes the header in the order a dialog template requires. The point size and face name at
    // the end are read only when DS_SETFONT is set, so the style is forced on to match them. The
    // count must equal the number of Item calls that follow; nothing here checks it.
    TemplateBytes(DWORD style, short cx, short cy, WORD count) {
        Dword(style | DS_SETFONT);
        Dword(0);
        Word(count);
        for (short v : {short(0), short(0), cx, cy}) Word(static_cast<WORD>(v));
        Word(0);  // no menu
        Word(0);  // no class
        Text(u"");
        Word(8);
        Text(u"Tahoma");
    }
    // An item must start on a four-byte boundary, so zero bytes are added first. After 50 bytes,
    // for example, two are added and the item starts at 52. The closing zero word says that there
    // is no creation data.
    void Item(LPCWSTR className, LPCWSTR text, DWORD style, short x, short y, short cx, short cy, WORD id) {
        while (bytes.size() % 4) bytes.push_back(0);
        Dword(style);
        Dword(0);
        for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(id);
        Text(className);
        Text(text);
        Word(0);
    }
    // The pointer is into the vector, so a later Item call may leave it dangling. Take it once the
    // template is complete.
    const void* Data() const { return bytes.data(); }

private:
    // Low byte first, as the template format wants: 0x1234 becomes 34 12.
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    // Writes UTF-16 units and a zero terminator. An empty string is therefore a single zero word.
    void Text(LPCWSTR text) {
        for (; *text; ++text) Word(*text);
        Word(0);
    }
    std::vector<BYTE> bytes;
};

INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    for (auto rel : {u"stylesheet", u"fontdef", u"home", u"toc", u"contents", u"index", u"glossary", u"up"}) {
        SendDlgItemMessageW(dialog, 1016, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rel));
    }
    // The combo box is created without CBS_SORT, so the items keep this order and "10" is the
    // third, the one the idle hook taps.
    for (auto size : {u"8", u"9", u"10", u"11", u"12", u"14", u"16"}) {
        SendDlgItemMessageW(dialog, 1014, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    }
    SetDlgItemInt(dialog, 1001, 1, FALSE);
    // The low word is the upper limit and the high word the lower one: 65556 is 0x00010014, a
    // range from 1 to 20.
    SendDlgItemMessageW(dialog, 1002, UDM_SETRANGE, 0, 65556);
    return TRUE;
}

class ListControlsInADialog : public test::ControlTest {};

TEST_F(ListControlsInADialog, TemplateStylesAndSizesWork) {
    // The template names the up-down control by its class, so the class must be registered before
    // the dialog is created.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_UPDOWN_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    // The last argument, 6, matches the six Item calls below.
    TemplateBytes bytes(0x800000C0, 159, 130, 6);
    bytes.Item(u"STATIC", u"Rel:", 0x50020000, 2, 4, 17, 9, 0xFFFF);
    bytes.Item(u"COMBOBOX", u"", 0x50210002, 23, 2, 60, 119, 1016);
    bytes.Item(u"COMBOBOX", u"", 0x50210003, 90, 2, 36, 70, 1014);
    bytes.Item(u"STATIC", u"", 0x50000000, 2, 40, 33, 13, 1001);
    // The style includes UDS_AUTOBUDDY, which takes the preceding control as the buddy. This item
    // must therefore stay directly after the static 1001.
    bytes.Item(UPDOWN_CLASSW, u"Spin1", 0x50000037, 37, 40, 11, 13, 1002);
    bytes.Item(u"BUTTON", u"Cancel", 0x50010000, 107, 100, 50, 14, 2);

    // Values are copied out while the dialog is alive, because its controls are gone when the call
    // that ran it returns.
    struct Seen {
        int relFace = 0;
        int relDrop = 0;
        std::u16string rel;
        std::u16string size;
        std::u16string number;
        HWND buddy = nullptr;
    } seen;
    device::ClearIdleHooks();
    int step = 0;
    // DialogBoxIndirectParamW runs its own loop and returns only after the dialog ends, so the
    // test acts from this hook. The first call with the dialog active gives the input and a later
    // one reads the results, after the loop has handled what was queued. The hook holds references
    // to locals, so it must not run once the test has returned.
    device::AddIdleHook([&] {
        HWND dialog = GetActiveWindow();
        // Returning here leaves step unchanged, so an idle call before the dialog is active
        // doesn't use up the input step.
        if (!dialog || dialog == parent) return;
        HWND rel = GetDlgItem(dialog, 1016);
        HWND size = GetDlgItem(dialog, 1014);
        HWND spin = GetDlgItem(dialog, 1002);
        switch (step++) {
            case 0: {
                RECT face;
                RECT drop;
                GetWindowRect(rel, &face);
                SendMessageW(rel, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
                seen.relFace = face.bottom - face.top;
                seen.relDrop = drop.bottom - drop.top;
                seen.buddy = reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0));
                // Typing into the Rel field, then the size chosen by a tap on the dropped list.
                SetFocus(rel);
                // These characters are posted, so they wait in the queue until the hook returns,
                // while the sent CB_SHOWDROPDOWN below opens the list at once.
                for (char16_t ch : std::u16string(u"next")) PostMessageW(rel, WM_CHAR, ch, 1);
                SendMessageW(size, CB_SHOWDROPDOWN, TRUE, 0);
                GetWindowRect(size, &face);
                SendMessageW(size, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
                const LRESULT height = SendMessageW(size, CB_GETITEMHEIGHT, 0, 0);
                // Skips the one-pixel border and two whole rows, then goes half a row further to
                // hit the middle of the third. With a row height of 16 that is 1 + 32 + 8 = 41
                // below the top.
                const LONG y = drop.top + 1 + static_cast<LONG>(2 * height + height / 2);  // the third item, "10"
                device::RawEvent down{device::RawEventKind::StylusDown, 0, 0, drop.left + 5, y, 0};
                device::RawEvent up{device::RawEventKind::StylusUp, 0, 0, drop.left + 5, y, 0};
                device::DeliverRawEvent(down);
                device::DeliverRawEvent(up);
                RECT arrows;
                GetWindowRect(spin, &arrows);
                // Two pixels in from the top-left corner lies on the upper arrow, which raises the
                // number from 1 to 2.
                device::RawEvent spinDown{device::RawEventKind::StylusDown, 0, 0, arrows.left + 2, arrows.top + 2, 0};
                device::RawEvent spinUp{device::RawEventKind::StylusUp, 0, 0, arrows.left + 2, arrows.top + 2, 0};
                device::DeliverRawEvent(spinDown);
                device::DeliverRawEvent(spinUp);
                break;
            }
            default:
                seen.rel = test::TextOf(rel);
                seen.size = test::TextOf(size);
                seen.number = test::TextOf(GetDlgItem(dialog, 1001));
                // Ends the modal loop; 7 comes back as the result of DialogBoxIndirectParamW and
                // shows that the dialog ended here.
                EndDialog(dialog, 7);
                break;
        }
    });
    EXPECT_EQ(DialogBoxIndirectParamW(device.instance, bytes.Data(), parent, TestDialogProc, 0), 7);
    EXPECT_GT(seen.relFace, 10);
    // The template gives the box a height of 119 units, so a face this low shows that the height
    // was not used for the closed control.
    EXPECT_LT(seen.relFace, 40);
    EXPECT_GT(seen.relDrop, seen.relFace * 3);  // the rest of the template height holds the list
    EXPECT_EQ(seen.rel, u"next");
    EXPECT_EQ(seen.size, u"10");
    EXPECT_EQ(seen.number, u"2");
    EXPECT_NE(seen.buddy, nullptr);
}

}  // namespace
