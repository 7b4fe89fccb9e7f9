// The program's own dialog templates, as the resource compiler wrote them, become dialogs.
#include "platform/api/comctl.h"
#include "platform/kernel/codepages/Utf8Codec.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

// Failure messages are streamed as bytes, so the UTF-16 label text is turned into UTF-8 to be
// readable there.
std::string Utf8(std::u16string_view text) {
    std::string out;
    device::EncodeUtf8(text, out);
    return out;
}

using test::TextOf;

// Each test gets the program's resources registered as a module of their own, and the lookups go
// through that module's handle.
class ProgramTemplatesTest : public test::DialogTest {
protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        instance = RegisterResourceModule(ProgramResourceData());
    }
    // Gives a pointer into the module's resource data, so nobody frees it, or null when the id has
    // no dialog resource. The tests pass the result straight on and rely on their check of the
    // created window to report a missing template.
    const void* Template(WORD id) {
        HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
        return resource ? LockResource(LoadResource(instance, resource)) : nullptr;
    }
    HINSTANCE instance = nullptr;
};

// One expected control. The rectangle holds left, top, right and bottom in dialog units, not a
// width and height: {8, 10, 28, 30} is 20 units square. A null text means the text is not
// compared.
struct Control {
    int id;
    const char16_t* className;
    const char16_t* text;
    RECT units;
};

// Returning TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE for
// everything else leaves the message to its default handling.
INT_PTR Accept(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(ProgramTemplatesTest, AboutBoxHasItsFiveControlsInPlace) {
    const Control expected[] = {
        {-1, u"STATIC", u"", {8, 10, 28, 30}},
        {1019, u"STATIC", u"Quiltpage", {39, 10, 109, 18}},
        {-1, u"STATIC", u"Version 1.23.88", {39, 20, 109, 28}},
        {-1, u"STATIC", nullptr, {39, 37, 155, 62}},
        {-1, u"STATIC", nullptr, {39, 68, 153, 76}},
    };
    HWND dialog = CreateDialogIndirectParamW(instance, Template(103), owner, Accept, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
    std::vector<HWND> controls;
    // The walk is expected to meet the last control of the template first, so each one is put in
    // front of those found before. Then controls[i] lines up with expected[i].
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.insert(controls.begin(), c);
    ASSERT_EQ(controls.size(), 5u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& want = expected[i];
        EXPECT_EQ(GetDlgCtrlID(controls[i]), want.id) << i;
        WCHAR name[16] = {};
        GetClassNameW(controls[i], name, 16);
        EXPECT_EQ(std::u16string(name), want.className) << i;
        if (want.text) {
            EXPECT_EQ(TextOf(controls[i]), want.text) << i;
        }
        // MapDialogRect converts in place, hence the copy. The conversion depends on the dialog's
        // font, which is why the table holds units and not pixels.
        RECT place = want.units;
        MapDialogRect(dialog, &place);
        const RECT actual = test::ClientRectIn(dialog, controls[i]);
        EXPECT_EQ(actual.left, place.left) << i;
        EXPECT_EQ(actual.top, place.top) << i;
        if (i > 0) {  // the icon takes its own size
            EXPECT_EQ(actual.right, place.right) << i;
            EXPECT_EQ(actual.bottom, place.bottom) << i;
        }
    }
    EXPECT_NE(SendMessageW(controls[0], STM_GETIMAGE, IMAGE_ICON, 0), 0) << "the program's icon 1";
    EXPECT_TRUE(GetWindowLongW(controls[1], GWL_STYLE) & SS_NOPREFIX);
    DestroyWindow(dialog);
}

TEST_F(ProgramTemplatesTest, EveryProgramDialogCreatesOnceItsClassesExist) {
    // A dialog is not created when one of its controls has an unregistered class, so the up-down
    // class must be there before the loop.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&init);
    struct ProgramDialog {
        WORD id;
        std::size_t controls;
        bool hasEditFields;
    };
    const ProgramDialog dialogs[] = {{103, 5, false}, {107, 16, true}, {108, 5, false}, {109, 14, true}};
    WNDCLASSW edit{};
    const bool editExists = GetClassInfoW(nullptr, u"EDIT", &edit) != FALSE;
    for (const auto& [id, count, hasEditFields] : dialogs) {
        // Only the dialogs with edit fields depend on the EDIT class. Without it 103 and 108 are
        // still checked, and the test reports itself as skipped at the end.
        if (hasEditFields && !editExists) continue;
        HWND dialog = CreateDialogIndirectParamW(instance, Template(id), owner, Accept, 0);
        ASSERT_NE(dialog, nullptr) << id;
        std::size_t n = 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
        EXPECT_EQ(n, count) << id;
        DestroyWindow(dialog);
    }
    if (!editExists) GTEST_SKIP() << "the EDIT class is not registered: the table and link dialogs were not tried";
}

// Each label's text, laid out in its own font as the static draws it, stays inside its box: the
// dialog font's stand-in must not be wider, relative to its dialog units, than the face it replaces.
TEST_F(ProgramTemplatesTest, EveryLabelOfEveryDialogFitsItsBoxAtBothDensities) {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&init);
    const device::DeviceOptions saved = device::Options();
    // Scale 2 means 192 dpi on a 480 by 640 screen, the same layout at twice the density. The
    // options are set before the dialogs are created, so that fonts and dialog units come from the
    // density under test.
    for (const int scale : {1, 2}) {
        device::Options().dpi = 96 * scale;
        device::Options().screenWidth = 240 * scale;
        device::Options().screenHeight = 320 * scale;
        int labels = 0;
        for (const WORD id : {WORD{103}, WORD{107}, WORD{108}, WORD{109}}) {
            HWND dialog = CreateDialogIndirectParamW(instance, Template(id), owner, Accept, 0);
            ASSERT_NE(dialog, nullptr) << id;
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                WCHAR name[16] = {};
                GetClassNameW(c, name, 16);
                const auto style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
                const std::u16string text = TextOf(c);
                // The low five bits of a static's style hold its type. Icons show no text and
                // empty labels need no room, so neither is measured nor counted.
                if (std::u16string(name) != u"STATIC" || (style & 0x1F) == SS_ICON || text.empty()) continue;
                ++labels;
                RECT box{};
                GetClientRect(c, &box);
                HDC dc = GetDC(c);
                // A fresh DC carries its default font, and measuring with that would say nothing
                // about the label.
                const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
                RECT needed = box;
                // DT_CALCRECT draws nothing. With DT_WORDBREAK it wraps at the given width and
                // moves the bottom to fit the lines; the right edge grows only when a single word
                // is too wide. So the two checks below catch an overlong word and one line too
                // many.
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                          DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
                SelectObject(dc, old);
                ReleaseDC(c, dc);
                EXPECT_LE(needed.right, box.right) << "dialog " << id << " at " << 96 * scale << " dpi: "
                                                   << Utf8(text);
                EXPECT_LE(needed.bottom, box.bottom) << "dialog " << id << " at " << 96 * scale << " dpi: "
                                                     << Utf8(text);
            }
            DestroyWindow(dialog);
        }
        // Without this floor, a filter that let no label through would make the test pass with
        // nothing measured.
        EXPECT_GE(labels, 15) << "the four dialogs' labels were all measured";
    }
    device::Options() = saved;
}

}  // namespace
