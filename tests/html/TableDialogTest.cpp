// The table dialog as a person uses it: the fields it opens with, what typed values give, and the
// bound on counts typed by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/TableDialog.h"
#include "support/ProgramDevice.h"
#include "support/TableSkeleton.h"

namespace {

using test::TableSkeleton;

// The buffer is null while no markup has been built, and that reads as an empty string. Otherwise
// the stored length decides how much is copied.
std::u16string MarkupOf(const TableDialog& dialog) {
    return dialog.markup.Buffer() ? std::u16string(dialog.markup.Buffer(), static_cast<size_t>(dialog.markup.Length()))
                                  : std::u16string();
}

// An icon drawn on white, pixel by pixel: the device's stock icons differ only in their pictures.
std::vector<COLORREF> PixelsOf(HICON icon) {
    constexpr int Size = 32;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Size, Size);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, Size, Size};
    // A new bitmap's contents are undefined and an icon's transparent parts let them show through.
    // The white ground makes equal icons give equal pixels.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(memory, 0, 0, icon, Size, Size, 0, nullptr, DI_NORMAL);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) pixels.push_back(GetPixel(memory, x, y));
    // The bitmap must be out of the DC before it is deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The picture of a message box's icon control, empty when it has none.
std::vector<COLORREF> BoxIcon(HWND box) {
    // Walks the direct children and stops at the first one with the icon style, even if that
    // control holds no image; the result is then empty.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & 0xF) != SS_ICON) continue;
        // The handle stays with the control and is not destroyed here. The pixels are copied now
        // because the box will be gone when the test compares them.
        auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETIMAGE, IMAGE_ICON, 0));
        return icon ? PixelsOf(icon) : std::vector<COLORREF>();
    }
    return {};
}

struct Typed {
    int field;
    std::u16string text;
};

class TableDialogTest : public ::testing::Test {
protected:
    // Queues what a person does in the next box. Calls add up in order, one script for each box
    // that opens, so they must come before RunModal. The values are captured by copy because the
    // arguments are gone by the time the script runs.
    void Fill(const std::vector<Typed>& typed, int press = IDOK) {
        device.Then([typed, press](HWND box) {
            for (const Typed& t : typed) SetDlgItemTextW(box, t.field, t.text.c_str());
            PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(press), 0);
        });
    }

    test::ProgramDevice device;
};

TEST_F(TableDialogTest, OpensWithTheInitialValuesAndSpinRanges) {
    struct Field {
        int field, spin;
        UINT value;
        WORD lower, upper;
    };
    const Field fields[] = {
        {IDC_TABLE_COLUMNS, IDC_TABLE_COLUMNS_SPIN, 1, 1, 20},
        {IDC_TABLE_ROWS, IDC_TABLE_ROWS_SPIN, 1, 1, 50},
        {IDC_TABLE_BORDER, IDC_TABLE_BORDER_SPIN, 2, 0, 20},
        {IDC_TABLE_PADDING, IDC_TABLE_PADDING_SPIN, 1, 0, 20},
        {IDC_TABLE_SPACING, IDC_TABLE_SPACING_SPIN, 1, 0, 20},
    };
    std::vector<UINT> values;
    std::vector<LRESULT> ranges;
    // Reads the fields and ranges while the dialog is open and checks them after it closes.
    // Capturing by reference works because both vectors outlive RunModal.
    device.Then([&](HWND box) {
        for (const Field& f : fields) {
            values.push_back(GetDlgItemInt(box, f.field, nullptr, FALSE));
            ranges.push_back(SendDlgItemMessageW(box, f.spin, UDM_GETRANGE, 0, 0));
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    TableDialog dialog(IDD_TABLE, device.instance);
    ASSERT_EQ(dialog.RunModal(device.parent), 1);
    ASSERT_EQ(values.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i], fields[i].value) << fields[i].field;
        // UDM_GETRANGE packs the upper limit into the low word and the lower limit into the high
        // word.
        EXPECT_EQ(LOWORD(ranges[i]), fields[i].upper) << fields[i].spin;
        EXPECT_EQ(HIWORD(ranges[i]), fields[i].lower) << fields[i].spin;
    }
    EXPECT_EQ(MarkupOf(dialog), TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 1, 1));
    // A literal length, so the check does not rest on the skeleton helper alone.
    EXPECT_EQ(dialog.markup.Length(), 80);
}

struct TypedCase {
    const char* name;
    std::vector<Typed> typed;
    std::u16string markup;
};

TEST_F(TableDialogTest, TypedValuesGiveTheirMarkup) {
    const std::u16string initial = u"border=2 cellpadding=1 cellspacing=1";
    // A field that is empty or holds no number reads as 0. The spin ranges bind only the arrows,
    // so 60 typed rows are accepted although the range ends at 50. Values from 2147483648 up turn
    // negative when taken as signed: 4294967295 is printed as -1, and as a row count it gives no
    // rows instead of a refusal.
    const TypedCase cases[] = {
        {"no rows", {{IDC_TABLE_ROWS, u"0"}}, TableSkeleton(initial, 0, 1)},
        {"emptied rows", {{IDC_TABLE_ROWS, u""}}, TableSkeleton(initial, 0, 1)},
        {"no columns", {{IDC_TABLE_ROWS, u"3"}, {IDC_TABLE_COLUMNS, u"0"}},
         TableSkeleton(initial, 3, 0)},
        {"emptied attributes",
         {{IDC_TABLE_BORDER, u""}, {IDC_TABLE_PADDING, u"x"}, {IDC_TABLE_SPACING, u""}},
         TableSkeleton(u"border=0 cellpadding=0 cellspacing=0", 1, 1)},
        {"beyond the spin ranges", {{IDC_TABLE_ROWS, u"60"}, {IDC_TABLE_BORDER, u"99"}},
         TableSkeleton(u"border=99 cellpadding=1 cellspacing=1", 60, 1)},
        // Read unsigned, printed signed; as counts such values give nothing.
        {"signed printing", {{IDC_TABLE_BORDER, u"2147483648"}, {IDC_TABLE_SPACING, u"4294967295"}},
         TableSkeleton(u"border=-2147483648 cellpadding=1 cellspacing=-1", 1, 1)},
        {"huge counts", {{IDC_TABLE_ROWS, u"4294967295"}, {IDC_TABLE_COLUMNS, u"2147483648"}},
         TableSkeleton(initial, 0, 0)},
        {"huge columns", {{IDC_TABLE_ROWS, u"2"}, {IDC_TABLE_COLUMNS, u"3000000000"}},
         TableSkeleton(initial, 2, 0)},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before RunModal, which would otherwise wait for a press that never comes.
        Fill(c.typed);
        TableDialog dialog(IDD_TABLE, device.instance);
        ASSERT_EQ(dialog.RunModal(device.parent), 1);
        EXPECT_EQ(MarkupOf(dialog), c.markup);
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(TableDialogTest, CountsBeyondTheBoundAreRefusedAndTheDialogStaysOpen) {
    struct BoundCase {
        const char* rows;
        const char* columns;
        bool refused;
    };
    // One past each limit, then both limits exactly, which must still pass.
    const BoundCase cases[] = {
        {"501", "1", true},
        {"1", "101", true},
        {"500", "100", false},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.rows) + "x" + c.columns);
        // Widens the digits character by character, which is enough for plain ASCII.
        const std::u16string rows(c.rows, c.rows + std::char_traits<char>::length(c.rows));
        const std::u16string columns(c.columns, c.columns + std::char_traits<char>::length(c.columns));
        Fill({{IDC_TABLE_ROWS, rows}, {IDC_TABLE_COLUMNS, columns}});
        std::vector<COLORREF> icon;
        if (c.refused) {
            // The second script answers the message box. The third one, queued below, meets the
            // table dialog again and enters values within the bound, so that RunModal can end with
            // 1.
            device.Then([&icon](HWND box) {
                icon = BoxIcon(box);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            });
            Fill({{IDC_TABLE_ROWS, u"2"}, {IDC_TABLE_COLUMNS, u"2"}});
        }
        // Drops the boxes recorded for earlier cases, so the counts below belong to this one.
        device.boxes.clear();
        TableDialog dialog(IDD_TABLE, device.instance);
        ASSERT_EQ(dialog.RunModal(device.parent), 1);
        if (c.refused) {
            // The dialog, the message, and the dialog once more after the refusal.
            ASSERT_EQ(device.boxes.size(), 3u);
            EXPECT_TRUE(device.boxes[1].Shows(u"A table can have at most 500 rows and 100 columns."));
            // A refusal is reported like every failure: the stop icon under the program's title.
            EXPECT_EQ(device.boxes[1].caption, u"Quiltpage");
            HICON stop = LoadIconW(nullptr, IDI_HAND);
            EXPECT_TRUE(!icon.empty() && icon == PixelsOf(stop)) << "the box does not show the stop icon";
            DestroyIcon(stop);
            // The markup comes from the second entry, 2 by 2, with nothing left of the refused
            // counts.
            EXPECT_EQ(MarkupOf(dialog), TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 2, 2));
        } else {
            // Only the dialog itself: 500 by 100 raises no message.
            EXPECT_EQ(device.boxes.size(), 1u);
            EXPECT_EQ(MarkupOf(dialog), TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 500, 100));
        }
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(TableDialogTest, CancelBuildsNothing) {
    // Rows are typed before Cancel, so a length of zero shows that the markup is built only on
    // confirming.
    Fill({{IDC_TABLE_ROWS, u"4"}}, IDCANCEL);
    TableDialog dialog(IDD_TABLE, device.instance);
    EXPECT_EQ(dialog.RunModal(device.parent), 0);
    EXPECT_EQ(dialog.markup.Length(), 0);
}

}  // namespace
