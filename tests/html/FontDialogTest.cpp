// The font dialog opens on the current font's face, size and weight, and Done rebuilds the font
// from what is chosen.
#include "html/FontDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/DeviceOptions.h"
#include "support/ProgramDevice.h"

namespace {

std::u16string CurrentItem(HWND list) {
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return u"<none>";
    WCHAR text[64] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Gives the record the font was created from, not what the device made of it, so heights and
// weights can be compared exactly. FaceUsedFor asks the other question.
LOGFONTW RecordOf(HFONT font) {
    LOGFONTW record{};
    GetObjectW(font, sizeof(record), &record);
    return record;
}

// The face the device really draws the font with.
std::u16string FaceUsedFor(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    WCHAR face[32] = {};
    GetTextFaceW(dc, 32, face);
    // The previous font goes back before the DC is released, so the font under test is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return face;
}

class FontDialogTest : public ::testing::Test {
protected:
    // The dpi lives outside the fixture, so the 192 set by the size test would otherwise carry
    // over into the tests that count on 96.
    void TearDown() override { device::Options().dpi = 96; }

    struct Shown {
        std::u16string face, size;
        UINT bold = 0;
        LRESULT faceCount = 0;
    };

    // Opens the dialog on `font`, notes what it shows, picks a size (when given) and presses `press`.
    INT_PTR Run(EditorFont& font, Shown& shown, const char16_t* pick = nullptr, int bold = -1, int press = IDOK) {
        // The script is queued first because RunModal returns only when the dialog has closed.
        // `shown` can be captured by reference for the same reason: Run is still waiting while the
        // script writes to it.
        device.Then([&shown, pick, bold, press](HWND box) {
            HWND sizes = GetDlgItem(box, IDC_FONT_SIZE);
            shown.face = CurrentItem(GetDlgItem(box, IDC_FONT_FACE));
            shown.size = CurrentItem(sizes);
            shown.bold = IsDlgButtonChecked(box, IDC_FONT_BOLD);
            shown.faceCount = SendDlgItemMessageW(box, IDC_FONT_FACE, CB_GETCOUNT, 0, 0);
            if (pick) {
                // The search starts at the top (-1) and wants the whole text. A size that is not
                // in the list gives CB_ERR, and setting that as the current item clears the
                // selection.
                const LRESULT index =
                    SendMessageW(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(pick));
                SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            }
            // The default of -1 leaves the box as the dialog set it, so a test can see what Done
            // makes of an untouched box.
            if (bold >= 0) CheckDlgButton(box, IDC_FONT_BOLD, static_cast<UINT>(bold));
            // Posted, not sent: the script ends first, and the dialog takes the button press from
            // its own message loop.
            PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(press), 0);
        });
        FontDialog dialog(device.instance);
        dialog.font = &font;
        return dialog.RunModal(device.parent);
    }

    test::ProgramDevice device;
};

struct SizeCase {
    int dpi;
    LONG height;
    std::u16string shown;     // the size item current when the dialog opens
    const char16_t* pick;     // the size chosen, or none
    LONG heightAfter;
};

TEST_F(FontDialogTest, OpensOnTheSizeOfTheHeightAndStoresTheHeightOfTheSize) {
    // Heights turn into sizes by cutting the fraction: at 96 dpi, -13 is 13 * 72 / 96 = 9.75 and
    // shows 9. Done then stores the height of 9, which is -12, so confirming without a change can
    // still move the height. When the size is not in the list, as with -21 (15.75, so 15), no item
    // is current and the old height stays unless a size is picked.
    const SizeCase cases[] = {
        {96, -12, u"9", u"10", -13},  {96, -13, u"9", nullptr, -12},  {96, -21, u"<none>", nullptr, -21},
        {96, -16, u"12", u"16", -21}, {192, -24, u"9", u"11", -29},   {192, -29, u"10", u"8", -21},
        {192, -21, u"<none>", nullptr, -21}, {192, -37, u"<none>", u"12", -32},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, height " + std::to_string(c.height));
        device::Options().dpi = c.dpi;
        LOGFONTW record = EditorFont::DefaultRecord(c.dpi);
        record.lfHeight = c.height;
        EditorFont font;
        font.CreateFromRecord(record);
        Shown shown;
        ASSERT_EQ(Run(font, shown, c.pick), 1);
        EXPECT_EQ(shown.size, c.shown);
        const LOGFONTW after = RecordOf(font.GetFont());
        EXPECT_EQ(after.lfHeight, c.heightAfter);
        // The default record starts with pitch and family 49 at 96 dpi, so a zero here shows that
        // Done does not copy the old record.
        EXPECT_EQ(after.lfPitchAndFamily, 0) << "Done builds the record from height, weight and face only";
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(FontDialogTest, TheBoldBoxMeansWeightSevenHundredExactly) {
    struct WeightCase {
        LONG weight;
        UINT shown;
        int set;  // -1: untouched
        LONG after;
    };
    // Only 700 checks the box, and Done writes either 700 or 400. A weight of 600 or 800 therefore
    // opens unchecked and becomes 400 even when nobody touches the box.
    const WeightCase cases[] = {
        {400, BST_UNCHECKED, -1, 400}, {700, BST_CHECKED, -1, 700}, {600, BST_UNCHECKED, -1, 400},
        {800, BST_UNCHECKED, -1, 400}, {400, BST_UNCHECKED, BST_CHECKED, 700}, {700, BST_CHECKED, BST_UNCHECKED, 400},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.weight);
        LOGFONTW record = EditorFont::DefaultRecord(96);
        record.lfWeight = c.weight;
        EditorFont font;
        font.CreateFromRecord(record);
        Shown shown;
        ASSERT_EQ(Run(font, shown, nullptr, c.set), 1);
        EXPECT_EQ(shown.bold, c.shown);
        EXPECT_EQ(RecordOf(font.GetFont()).lfWeight, c.after);
    }
}

TEST_F(FontDialogTest, TheFaceShownIsTheFaceTheDeviceUses) {
    EditorFont font;
    font.CreateFromRecord(EditorFont::DefaultRecord(96));
    // The default record names no face, so the device chooses one. It is read before Run because
    // Done replaces the font.
    const std::u16string used = FaceUsedFor(font.GetFont());
    int families = 0;
    HDC dc = GetDC(nullptr);
    // With no family name given, the callback runs once for each family, and returning 1 keeps the
    // enumeration going. The lambda captures nothing, as a plain callback must, so the counter
    // travels through the LPARAM.
    EnumFontFamiliesW(
        dc, nullptr, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) -> int {
            ++*reinterpret_cast<int*>(count);
            return 1;
        },
        reinterpret_cast<LPARAM>(&families));
    ReleaseDC(nullptr, dc);
    Shown shown;
    ASSERT_EQ(Run(font, shown), 1);
    EXPECT_EQ(shown.faceCount, families) << "every family is listed, none dropped";
    ASSERT_FALSE(used.empty());
    EXPECT_EQ(shown.face, used);
    EXPECT_EQ(std::u16string(RecordOf(font.GetFont()).lfFaceName), used) << "Done keeps the face shown";
}

TEST_F(FontDialogTest, CancelKeepsTheFontObject) {
    EditorFont font;
    font.CreateFromRecord(EditorFont::DefaultRecord(96));
    HFONT before = font.GetFont();
    Shown shown;
    // A size and the bold box are both changed before Cancel, so keeping the same handle and the
    // height of -12 shows that the choices were dropped.
    EXPECT_EQ(Run(font, shown, u"16", BST_CHECKED, IDCANCEL), 0);
    EXPECT_EQ(font.GetFont(), before);
    EXPECT_EQ(RecordOf(font.GetFont()).lfHeight, -12);
}

TEST_F(FontDialogTest, WithNoFontTheDialogOpensOnNothing) {
    EditorFont none;
    Shown shown;
    // The font object holds no font yet. Picking 9 gives Done a height to build from, 9 * 96 / 72
    // = 12, and a font exists afterwards.
    ASSERT_EQ(Run(none, shown, u"9"), 1);
    EXPECT_EQ(shown.size, u"<none>");
    EXPECT_EQ(shown.bold, static_cast<UINT>(BST_UNCHECKED));
    ASSERT_NE(none.GetFont(), nullptr);
    EXPECT_EQ(RecordOf(none.GetFont()).lfHeight, -12);
}

}  // namespace
