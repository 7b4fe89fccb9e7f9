#include "html/TableDialog.h"

#include "app/ErrorBox.h"

namespace {

constexpr int FormatBufferSize = 32;
constexpr int TitleBufferSize = 128;

struct FieldSetup {
    int field;
    UINT initial;
    int spin;
    LPARAM range;  // low word the upper limit, high word the lower limit
};

constexpr FieldSetup Fields[] = {
    {TableDialog::ColumnsField, 1, TableDialog::ColumnsSpin, 65556},
    {TableDialog::RowsField, 1, TableDialog::RowsSpin, 65586},
    {TableDialog::BorderField, 2, TableDialog::BorderSpin, 20},
    {TableDialog::PaddingField, 1, TableDialog::PaddingSpin, 20},
    {TableDialog::SpacingField, 1, TableDialog::SpacingSpin, 20},
};

// Appends text; false when the string could not grow (Append then leaves it without a buffer).
bool AppendWhole(WideString& string, LPCWSTR text) { return string.Append(text).Buffer() != nullptr; }

bool AppendNumber(WideString& markup, LPCWSTR format, UINT value) {
    WCHAR text[FormatBufferSize] = {};
    wnsprintfW(text, FormatBufferSize, format, static_cast<int>(value));
    return AppendWhole(markup, text);
}

UINT ReadField(HWND dialogWindow, int field) { return GetDlgItemInt(dialogWindow, field, nullptr, FALSE); }

}  // namespace

TableDialog::TableDialog(int templateId, HINSTANCE instance) : ModalDialog(templateId, instance) {}

INT_PTR TableDialog::OnInitDialog(HWND dialogWindow, WPARAM) {
    for (const FieldSetup& setup : Fields) {
        SetDlgItemInt(dialogWindow, setup.field, setup.initial, FALSE);
        SendDlgItemMessageW(dialogWindow, setup.spin, UDM_SETRANGE, 0, setup.range);
    }
    return 1;
}

void TableDialog::BuildMarkup(WideString& markup, UINT border, UINT padding, UINT spacing, UINT rows, UINT columns) {
    markup.Assign(u"<table");
    bool whole = markup.Buffer() && AppendNumber(markup, u" border=%d", border) &&
                 AppendNumber(markup, u" cellpadding=%d", padding) &&
                 AppendNumber(markup, u" cellspacing=%d", spacing) && AppendWhole(markup, u">\r\n");
    const int rowCount = static_cast<int>(rows);
    const int columnCount = static_cast<int>(columns);
    // Every row is the same: it is built once and appended whole, since the string's small spare room
    // would make cell-by-cell appends to the whole table cost the square of its length.
    WideString row;
    if (whole && rowCount > 0) {
        row.Assign(u"<tr>\r\n");
        whole = row.Buffer() != nullptr;
        for (int c = 0; whole && c < columnCount; ++c) whole = AppendWhole(row, u"<td></td>\r\n");
        whole = whole && AppendWhole(row, u"</tr>\r\n");
    }
    for (int r = 0; whole && r < rowCount; ++r) whole = AppendWhole(markup, row.Buffer());
    whole = whole && AppendWhole(markup, u"</table>\r\n");
    // A table that ran out of memory half-way is never handed out: no markup is inserted.
    if (!whole) markup.Release();
}

INT_PTR TableDialog::OnCommand(HWND dialogWindow, int id, LPARAM control, int code) {
    if (id == IDOK) {
        const UINT border = ReadField(dialogWindow, BorderField);
        const UINT padding = ReadField(dialogWindow, PaddingField);
        const UINT spacing = ReadField(dialogWindow, SpacingField);
        const UINT rows = ReadField(dialogWindow, RowsField);
        const UINT columns = ReadField(dialogWindow, ColumnsField);
        if (static_cast<int>(rows) > MaxRows || static_cast<int>(columns) > MaxColumns) {
            // Reported like every other failure of the program, under its title.
            WCHAR title[TitleBufferSize] = {};
            LoadStringW(instance, IDS_APP_TITLE, title, TitleBufferSize);
            ShowErrorBox(instance, dialogWindow, TooLargeString, title);
            return 1;
        }
        BuildMarkup(markup, border, padding, spacing, rows, columns);
    }
    return ModalDialog::OnCommand(dialogWindow, id, control, code);
}
