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

std::u16string MarkupOf(const TableDialog& dialog) {
    return dialog.markup.Buffer() ? std::u16string(dialog.markup.Buffer(), static_cast<size_t>(dialog.markup.Length()))
                                  : std::u16string();
}

// An icon drawn on white, pixel by pixel: the device's stock icons differ only in their pictures.
std::vector<COLORREF> PixelsOf(HICON icon) {
    constexpr int Size = 32;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Size, Size);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, Size, Size};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(memory, 0, 0, icon, Size, Size, 0, nullptr, DI_NORMAL);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The picture of a message box's icon control, empty when it has none.
std::vector<COLORREF> BoxIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & 0xF) != SS_ICON) continue;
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
        {TableDialog::ColumnsField, TableDialog::ColumnsSpin, 1, 1, 20},
        {TableDialog::RowsField, TableDialog::RowsSpin, 1, 1, 50},
        {TableDialog::BorderField, TableDialog::BorderSpin, 2, 0, 20},
        {TableDialog::PaddingField, TableDialog::PaddingSpin, 1, 0, 20},
        {TableDialog::SpacingField, TableDialog::SpacingSpin, 1, 0, 20},
    };
    std::vector<UINT> values;
    std::vector<LRESULT> ranges;
    device.Then([&](HWND box) {
        for (const Field& f : fields) {
            values.push_back(GetDlgItemInt(box, f.field, nullptr, FALSE));
            ranges.push_back(SendDlgItemMessageW(box, f.spin, UDM_GETRANGE, 0, 0));
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    TableDialog dialog(TableDialog::TemplateId, device.instance);
    ASSERT_EQ(dialog.RunModal(device.parent), 1);
    ASSERT_EQ(values.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i], fields[i].value) << fields[i].field;
        EXPECT_EQ(LOWORD(ranges[i]), fields[i].upper) << fields[i].spin;
        EXPECT_EQ(HIWORD(ranges[i]), fields[i].lower) << fields[i].spin;
    }
    EXPECT_EQ(MarkupOf(dialog), TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 1, 1));
    EXPECT_EQ(dialog.markup.Length(), 80);
}

struct TypedCase {
    const char* name;
    std::vector<Typed> typed;
    std::u16string markup;
};

TEST_F(TableDialogTest, TypedValuesGiveTheirMarkup) {
    const std::u16string initial = u"border=2 cellpadding=1 cellspacing=1";
    const TypedCase cases[] = {
        {"no rows", {{TableDialog::RowsField, u"0"}}, TableSkeleton(initial, 0, 1)},
        {"emptied rows", {{TableDialog::RowsField, u""}}, TableSkeleton(initial, 0, 1)},
        {"no columns", {{TableDialog::RowsField, u"3"}, {TableDialog::ColumnsField, u"0"}},
         TableSkeleton(initial, 3, 0)},
        {"emptied attributes",
         {{TableDialog::BorderField, u""}, {TableDialog::PaddingField, u"x"}, {TableDialog::SpacingField, u""}},
         TableSkeleton(u"border=0 cellpadding=0 cellspacing=0", 1, 1)},
        {"beyond the spin ranges", {{TableDialog::RowsField, u"60"}, {TableDialog::BorderField, u"99"}},
         TableSkeleton(u"border=99 cellpadding=1 cellspacing=1", 60, 1)},
        // Read unsigned, printed signed; as counts such values give nothing.
        {"signed printing", {{TableDialog::BorderField, u"2147483648"}, {TableDialog::SpacingField, u"4294967295"}},
         TableSkeleton(u"border=-2147483648 cellpadding=1 cellspacing=-1", 1, 1)},
        {"huge counts", {{TableDialog::RowsField, u"4294967295"}, {TableDialog::ColumnsField, u"2147483648"}},
         TableSkeleton(initial, 0, 0)},
        {"huge columns", {{TableDialog::RowsField, u"2"}, {TableDialog::ColumnsField, u"3000000000"}},
         TableSkeleton(initial, 2, 0)},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.typed);
        TableDialog dialog(TableDialog::TemplateId, device.instance);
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
    const BoundCase cases[] = {
        {"501", "1", true},
        {"1", "101", true},
        {"500", "100", false},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.rows) + "x" + c.columns);
        const std::u16string rows(c.rows, c.rows + std::char_traits<char>::length(c.rows));
        const std::u16string columns(c.columns, c.columns + std::char_traits<char>::length(c.columns));
        Fill({{TableDialog::RowsField, rows}, {TableDialog::ColumnsField, columns}});
        std::vector<COLORREF> icon;
        if (c.refused) {
            device.Then([&icon](HWND box) {
                icon = BoxIcon(box);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            });
            Fill({{TableDialog::RowsField, u"2"}, {TableDialog::ColumnsField, u"2"}});
        }
        device.boxes.clear();
        TableDialog dialog(TableDialog::TemplateId, device.instance);
        ASSERT_EQ(dialog.RunModal(device.parent), 1);
        if (c.refused) {
            ASSERT_EQ(device.boxes.size(), 3u);
            EXPECT_TRUE(device.boxes[1].Shows(u"A table can have at most 500 rows and 100 columns."));
            // A refusal is reported like every failure: the stop icon under the program's title.
            EXPECT_EQ(device.boxes[1].caption, u"Quiltpage");
            HICON stop = LoadIconW(nullptr, IDI_HAND);
            EXPECT_TRUE(!icon.empty() && icon == PixelsOf(stop)) << "the box does not show the stop icon";
            DestroyIcon(stop);
            EXPECT_EQ(MarkupOf(dialog), TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 2, 2));
        } else {
            EXPECT_EQ(device.boxes.size(), 1u);
            EXPECT_EQ(MarkupOf(dialog), TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 500, 100));
        }
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(TableDialogTest, CancelBuildsNothing) {
    Fill({{TableDialog::RowsField, u"4"}}, IDCANCEL);
    TableDialog dialog(TableDialog::TemplateId, device.instance);
    EXPECT_EQ(dialog.RunModal(device.parent), 0);
    EXPECT_EQ(dialog.markup.Length(), 0);
}

}  // namespace
