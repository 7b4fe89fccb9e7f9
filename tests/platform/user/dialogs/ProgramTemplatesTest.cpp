// The program's own dialog templates, as the resource compiler wrote them, become dialogs.
#include "platform/api/comctl.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

using test::TextOf;

class ProgramTemplatesTest : public test::DialogTest {
protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        instance = RegisterResourceModule(ProgramResourceData());
    }
    const void* Template(WORD id) {
        HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
        return resource ? LockResource(LoadResource(instance, resource)) : nullptr;
    }
    HINSTANCE instance = nullptr;
};

struct Control {
    int id;
    const char16_t* className;
    const char16_t* text;
    RECT units;
};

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

}  // namespace
