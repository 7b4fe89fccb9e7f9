// Every dialog of the program's resources, read the way the dialog manager reads it: the controls in
// template order with their ids, classes and styles, placed in pixels at both screen resolutions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ModalDialog.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/dialogs/DialogCreation.h"
#include "support/ProgramDevice.h"

namespace {

// What one control of a template should read as. It is compared with the item at the same index,
// so the place in the list identifies a control, which matters for the labels, as they all share
// id -1. Positions stay in dialog units and become pixels only in the test, because the base units
// change with the screen resolution.
struct Control {
    int id;
    std::u16string className;
    DWORD style;
    RECT units;  // left, top, right, bottom in dialog units
};

// One dialog with its controls in template order. Moving a row breaks the test even if its values
// are right, since rows and items are matched by index.
struct DialogCase {
    int templateId;
    DWORD style;
    DWORD exStyle;
    // Size of the client area, without the frame; the test scales it as it scales control
    // positions.
    SIZE units;
    std::vector<Control> controls;
};

// Complete style words, compared for equality, so one differing bit fails the row. Styles that
// occur only once are written out in the table instead.
constexpr DWORD Label = 0x50020000;
constexpr DWORD NumberField = 0x50812080;
constexpr DWORD Spin = 0x50000037;
constexpr DWORD TextField = 0x50810080;
constexpr DWORD CheckBox = 0x50010003;
constexpr DWORD PushButton = 0x50010000;

// Turns a position and a size into edges: At(39, 10, 70, 8) becomes left 39, top 10, right 109,
// bottom 18.
RECT At(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

// Class names are compared exactly, so case counts: the predefined classes are expected in
// capitals, the up-down class in lower case.
const std::u16string Static = u"STATIC", Edit = u"EDIT", Button = u"BUTTON", Combo = u"COMBOBOX",
                     UpDown = u"msctls_updown32";

// In dialog 107 each spin control directly follows its number field although their ids do not run
// in step: 1011 is followed by 1006, and 1005 by 1012. Ids need to be distinct only within one
// dialog, so 1019 may appear in both 103 and 109.
std::vector<DialogCase> ProgramDialogs() {
    return {
        {103, 0x80800040, 0x80000000, {159, 115},
         {{-1, Static, 0x50000003, At(8, 10, 20, 20)},
          {1019, Static, 0x50020080, At(39, 10, 70, 8)},
          {-1, Static, Label, At(39, 20, 70, 8)},
          {-1, Static, Label, At(39, 37, 116, 25)},
          {-1, Static, Label, At(39, 68, 114, 8)}}},
        {107, 0x800000C0, 0, {160, 110},
         {{-1, Static, Label, At(2, 7, 29, 8)},      {1001, Edit, NumberField, At(2, 16, 33, 13)},
          {1002, UpDown, Spin, At(37, 16, 11, 13)},  {-1, Static, Label, At(64, 7, 29, 8)},
          {1003, Edit, NumberField, At(63, 16, 33, 13)}, {1004, UpDown, Spin, At(97, 16, 11, 13)},
          {-1, Static, Label, At(2, 35, 55, 8)},     {1011, Edit, NumberField, At(63, 34, 33, 13)},
          {1006, UpDown, Spin, At(97, 34, 11, 13)},  {-1, Static, Label, At(2, 52, 55, 8)},
          {1009, Edit, NumberField, At(63, 50, 33, 13)}, {1010, UpDown, Spin, At(97, 50, 11, 13)},
          {-1, Static, Label, At(2, 69, 55, 8)},     {1005, Edit, NumberField, At(63, 67, 33, 13)},
          {1012, UpDown, Spin, At(97, 67, 11, 13)},  {2, Button, PushButton, At(115, 2, 43, 15)}}},
        {108, 0x800000C0, 0, {155, 94},
         {{-1, Static, Label, At(2, 2, 21, 8)},
          {1013, Combo, 0x50210103, At(2, 12, 75, 68)},
          {-1, Static, Label, At(82, 2, 33, 8)},
          {1014, Combo, 0x50210003, At(82, 12, 36, 70)},
          {1015, Button, CheckBox, At(2, 30, 60, 12)}}},
        {109, 0x800000C0, 0, {159, 130},
         {{-1, Static, Label, At(2, 4, 17, 9)},     {1016, Combo, 0x50210002, At(23, 2, 60, 119)},
          {-1, Static, Label, At(2, 22, 21, 9)},    {1017, Edit, TextField, At(24, 20, 133, 13)},
          {-1, Static, Label, At(2, 38, 20, 9)},    {1021, Edit, TextField, At(24, 36, 133, 13)},
          {-1, Static, Label, At(2, 54, 20, 8)},    {1018, Combo, 0x50210102, At(23, 52, 71, 76)},
          {-1, Static, Label, At(2, 70, 17, 8)},    {1019, Edit, TextField, At(23, 68, 134, 13)},
          {-1, Static, Label, At(2, 87, 11, 8)},    {1020, Edit, TextField, At(23, 84, 71, 13)},
          {1022, Button, CheckBox, At(2, 105, 56, 10)}, {2, Button, PushButton, At(107, 2, 50, 14)}}},
    };
}

// Dialog units to pixels: a quarter of the base width across, an eighth of the base height down.
RECT Pixels(const RECT& units, SIZE base) {
    // Each edge is scaled and truncated by itself, so a width can differ from the scaled width.
    // With a base width of 6, At(63, 16, 33, 13) gives left 378 / 4 = 94 and right 576 / 4 = 144,
    // which is 50 pixels, while 33 * 6 / 4 alone is 49. Multiplying before dividing keeps the
    // precision.
    return RECT{units.left * base.cx / 4, units.top * base.cy / 8, units.right * base.cx / 4,
                units.bottom * base.cy / 8};
}

// Runs each test once per resolution, with the dots per inch as the parameter. Tests read a dialog
// with Read, compare it, and hand the result to Release.
class DialogTemplatesTest : public ::testing::TestWithParam<int> {
protected:
    // The option is shared beyond this fixture, so TearDown sets it back to 96; otherwise a test
    // that runs after the 192 case would measure at double resolution.
    void SetUp() override { device::Options().dpi = GetParam(); }
    void TearDown() override { device::Options().dpi = 96; }

    // Gives nothing when the program has no dialog of that id. Otherwise the result may own a
    // font, so each successful read needs one Release.
    std::optional<device::DialogSetup> Read(int templateId) {
        HRSRC resource = FindResourceW(program.instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
        if (!resource) return std::nullopt;
        return device::SetUpFromTemplate(LockResource(LoadResource(program.instance, resource)));
    }
    // Deletes the font only if the setup owns it; any other font is still in use by whoever does
    // own it.
    static void Release(device::DialogSetup& setup) {
        if (setup.fontOwnership == device::FontOwnership::Owned) DeleteObject(setup.font);
    }

    test::ProgramDevice program;
};

TEST_P(DialogTemplatesTest, EachDialogReadsAsTheResourceScriptDescribesIt) {
    for (const DialogCase& d : ProgramDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(d.templateId));
        std::optional<device::DialogSetup> setup = Read(d.templateId);
        ASSERT_TRUE(setup.has_value());
        const device::DialogLayout& layout = setup->layout;
        const SIZE base = setup->baseUnits;
        EXPECT_EQ(layout.style, d.style);
        EXPECT_EQ(layout.exStyle, d.exStyle);
        EXPECT_EQ(layout.title, u"");
        EXPECT_EQ(layout.origin.x, 0);
        EXPECT_EQ(layout.origin.y, 0);
        // The same scaling as in Pixels, written out because this is a size and not a rectangle.
        EXPECT_EQ(layout.clientSize.cx, d.units.cx * base.cx / 4);
        EXPECT_EQ(layout.clientSize.cy, d.units.cy * base.cy / 8);
        // Must stop the test on a mismatch: the loop below indexes layout.items by the expected
        // count and would run past the end of a shorter list.
        ASSERT_EQ(layout.items.size(), d.controls.size());
        for (size_t i = 0; i < d.controls.size(); ++i) {
            const Control& expected = d.controls[i];
            const device::DialogItemLayout& item = layout.items[i];
            SCOPED_TRACE("control " + std::to_string(i));
            EXPECT_EQ(item.id, expected.id);
            EXPECT_EQ(item.className, expected.className);
            EXPECT_EQ(item.style, expected.style);
            const RECT want = Pixels(expected.units, base);
            EXPECT_EQ(item.rect.left, want.left);
            EXPECT_EQ(item.rect.top, want.top);
            EXPECT_EQ(item.rect.right, want.right);
            EXPECT_EQ(item.rect.bottom, want.bottom);
        }
        Release(*setup);
    }
}

TEST_P(DialogTemplatesTest, TheDialogFontScalesWithTheScreen) {
    // 8-point Tahoma measured by the device: a plausible cell at 96 dpi, twice that at 192.
    std::optional<device::DialogSetup> setup = Read(103);
    ASSERT_TRUE(setup.has_value());
    const SIZE base = setup->baseUnits;
    // Gives 1 or 2, so the accepted width is 4 to 9 pixels at 96 dpi and 8 to 18 at 192, and the
    // height 11 to 16 or 22 to 32.
    const int scale = GetParam() / 96;
    EXPECT_GE(base.cx, 4 * scale);
    EXPECT_LE(base.cx, 9 * scale);
    EXPECT_GE(base.cy, 11 * scale);
    EXPECT_LE(base.cy, 16 * scale);
    Release(*setup);
}

TEST_P(DialogTemplatesTest, StaticTextsAndTheIconKeepTheirContents) {
    std::optional<device::DialogSetup> about = Read(103);
    ASSERT_TRUE(about.has_value());
    const auto& items = about->layout.items;
    ASSERT_EQ(items.size(), 5u);
    // In a dialog template a leading 0xFFFF says that a resource number follows instead of text,
    // and the reader keeps both units as they are.
    EXPECT_EQ(items[0].text, (std::u16string{char16_t{0xFFFF}, char16_t{1}})) << "icon resource 1";
    EXPECT_EQ(items[1].text, u"Quiltpage");
    EXPECT_EQ(items[2].text, u"Version 1.23.88");
    Release(*about);
    std::optional<device::DialogSetup> table = Read(107);
    ASSERT_TRUE(table.has_value());
    // Index 2 is the first spin control, whose text is kept as well; index 15 is the last of the
    // 16 controls, the button with id 2.
    EXPECT_EQ(table->layout.items[2].text, u"Spin1");
    EXPECT_EQ(table->layout.items[15].text, u"Cancel");
    Release(*table);
}

// The lambda ends each test name with its resolution, /96 or /192, so a failure tells which one it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Dpi, DialogTemplatesTest, ::testing::Values(96, 192),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace

namespace {

// Labels and spin controls do not appear in the order, as they are no tab stops. Dialog 107 shows
// that template order counts, not id order: 1011 and 1009 come before 1005.
struct TabCase {
    int templateId;
    std::vector<int> order;  // the tab stops from the first focus on, wrapping back to it
};

TEST(DialogTabOrder, TabVisitsTheTabStopsInTemplateOrder) {
    test::ProgramDevice program;
    const TabCase cases[] = {
        {107, {1001, 1003, 1011, 1009, 1005, 2}},
        {108, {1013, 1014, 1015}},
        {109, {1016, 1017, 1021, 1018, 1019, 1020, 1022, 2}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.templateId);
        std::vector<int> forward, backward;
        // Queued before RunModal, which blocks until the dialog ends; the callback is what walks
        // the controls and then closes the box.
        program.Then([&](HWND box) {
            HWND focus = GetFocus();
            HWND start = GetNextDlgTabItem(box, nullptr, FALSE);
            // A combo box may hold the focus in its edit child, so a child of the first tab stop
            // counts too.
            EXPECT_TRUE(focus == start || IsChild(start, focus)) << "the first tab stop has the focus";
            HWND at = start;
            // Runs one step more than there are stops, to record the wrap. For dialog 108 that
            // gives 1013, 1014, 1015 and 1013 again.
            for (size_t i = 0; i <= c.order.size(); ++i) {
                forward.push_back(GetDlgCtrlID(at));
                at = GetNextDlgTabItem(box, at, FALSE);
            }
            at = start;
            for (size_t i = 0; i <= c.order.size(); ++i) {
                backward.push_back(GetDlgCtrlID(at));
                at = GetNextDlgTabItem(box, at, TRUE);
            }
            // Posted rather than sent, so the dialog ends only after this callback has returned.
            // The cancel command accounts for the 0 expected from RunModal.
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        ModalDialog dialog(c.templateId, program.instance);
        EXPECT_EQ(dialog.RunModal(program.parent), 0);
        std::vector<int> expected = c.order;
        expected.push_back(c.order.front());
        EXPECT_EQ(forward, expected);
        // Going back also starts at the first stop, then takes the order from its end. For dialog
        // 108 this is 1013, 1015, 1014, 1013.
        std::vector<int> reversed = {c.order.front()};
        reversed.insert(reversed.end(), c.order.rbegin(), c.order.rend());
        EXPECT_EQ(backward, reversed);
    }
    EXPECT_FALSE(program.runaway);
}

}  // namespace
