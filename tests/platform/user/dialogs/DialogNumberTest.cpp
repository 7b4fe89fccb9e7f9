// The number in a dialog field: what reads as a number, and what is written.
#include "platform/user/dialogs/DialogNumber.h"
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

// Checks how dialog field text becomes a 32-bit number and back, first on the plain functions and
// then through a dialog's controls. A table drives ParseDialogNumber over pairs of text and
// signedness, and direct calls check FormatDialogNumber. The fixture test then builds a dialog
// from an in-memory template and reaches a static and a check box by id, so the same rules show
// through GetDlgItemInt and SetDlgItemInt. Negative numbers travel as the bits of a UINT, hence
// the casts in the expectations.
struct NumberCase {
    const char16_t* text;
    bool isSigned;
    UINT value;
    bool translated;
};

// A number out of range gives value 0 with translated false, not a wrapped or clamped value:
// 4294967295 is the last unsigned one accepted, and 4294967296 gives 0. Leading blanks are skipped
// and trailing letters end the number, so "12abc" reads as 12.
const NumberCase numberCases[] = {
    {u"", false, 0, false},
    {u"   ", true, 0, false},
    {u"0", false, 0, true},
    {u"42", false, 42, true},
    {u"  7", false, 7, true},
    {u"12abc", false, 12, true},
    {u"abc", true, 0, false},
    {u"-5", true, static_cast<UINT>(-5), true},
    {u"-5", false, 0, false},
    {u"-", true, 0, false},
    {u"+3", true, 3, true},
    {u"4294967295", false, 4294967295u, true},
    {u"4294967296", false, 0, false},
    {u"2147483647", true, 2147483647u, true},
    {u"2147483648", true, 0, false},
    {u"-2147483648", true, 0x80000000u, true},
    {u"-2147483649", true, 0, false},
    {u"99999999999999999999999", false, 0, false},
};

TEST(DialogNumberTest, ParsesAsTheFieldReadsIt) {
    for (const NumberCase& c : numberCases) {
        const device::DialogNumber n = device::ParseDialogNumber(c.text, c.isSigned);
        // Narrows the text one unit at a time so that a failure names its case; this loses nothing
        // while the cases stay ASCII.
        EXPECT_EQ(n.value, c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(n.translated, c.translated)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

TEST(DialogNumberTest, Formats) {
    EXPECT_EQ(device::FormatDialogNumber(0, false), u"0");
    EXPECT_EQ(device::FormatDialogNumber(static_cast<UINT>(-12), true), u"-12");
    // The same bits read without a sign: 4294967296 - 12 = 4294967284.
    EXPECT_EQ(device::FormatDialogNumber(static_cast<UINT>(-12), false), u"4294967284");
    EXPECT_EQ(device::FormatDialogNumber(0x80000000u, true), u"-2147483648");
}

class DialogItemsTest : public test::DialogTest {};

INT_PTR PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(DialogItemsTest, FieldsReadAndWriteThroughTheirIds) {
    test::TemplateBuilder builder(WS_POPUP, 100, 40);
    builder.Item(test::StaticAtom, u"", 11, test::Child, 0, 0, 50, 10)
        .Item(test::ButtonAtom, u"Box", 12, test::Child | BS_AUTOCHECKBOX, 0, 12, 50, 10);
    HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Data(), owner, PlainProc, 0);
    ASSERT_NE(dialog, nullptr);

    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(dialog, 11, &translated, FALSE), 0u);
    EXPECT_FALSE(translated) << "an empty field";
    ASSERT_TRUE(SetDlgItemInt(dialog, 11, static_cast<UINT>(-40), TRUE));
    WCHAR text[16];
    EXPECT_EQ(GetDlgItemTextW(dialog, 11, text, 16), 3u);
    EXPECT_EQ(std::u16string(text), u"-40");
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 11, &translated, TRUE)), -40);
    EXPECT_TRUE(translated);
    // The flag pointer may be null. The field still holds "-40", which an unsigned read refuses,
    // so the value is 0.
    EXPECT_EQ(GetDlgItemInt(dialog, 11, nullptr, FALSE), 0u);

    // Short buffers are cut and terminated.
    SetDlgItemTextW(dialog, 11, u"abcdef");
    // The size of 4 includes the terminator, so three of the six characters fit, and the returned
    // count leaves the terminator out.
    EXPECT_EQ(GetDlgItemTextW(dialog, 11, text, 4), 3u);
    EXPECT_EQ(std::u16string(text), u"abc");

    // A missing control: nothing, and a cleared buffer.
    EXPECT_EQ(GetDlgItemTextW(dialog, 99, text, 16), 0u);
    // The buffer still held "abc" from the call before, so a zero here shows that it was cleared.
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(GetDlgItemInt(dialog, 99, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    EXPECT_FALSE(SetDlgItemTextW(dialog, 99, u"x"));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 99, BM_GETCHECK, 0, 0), 0);

    EXPECT_TRUE(CheckDlgButton(dialog, 12, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 12), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 12, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    DestroyWindow(dialog);
}

}  // namespace
