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
    {IDC_TABLE_COLUMNS, 1, IDC_TABLE_COLUMNS_SPIN, 65556},
    {IDC_TABLE_ROWS, 1, IDC_TABLE_ROWS_SPIN, 65586},
    {IDC_TABLE_BORDER, 2, IDC_TABLE_BORDER_SPIN, 20},
    {IDC_TABLE_PADDING, 1, IDC_TABLE_PADDING_SPIN, 20},
    {IDC_TABLE_SPACING, 1, IDC_TABLE_SPACING_SPIN, 20},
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
        const UINT border = ReadField(dialogWindow, IDC_TABLE_BORDER);
        const UINT padding = ReadField(dialogWindow, IDC_TABLE_PADDING);
        const UINT spacing = ReadField(dialogWindow, IDC_TABLE_SPACING);
        const UINT rows = ReadField(dialogWindow, IDC_TABLE_ROWS);
        const UINT columns = ReadField(dialogWindow, IDC_TABLE_COLUMNS);
        if (static_cast<int>(rows) > MaxRows || static_cast<int>(columns) > MaxColumns) {
            // Reported like every other failure of the program, under its title.
            WCHAR title[TitleBufferSize] = {};
            LoadStringW(instance, IDS_APP_TITLE, title, TitleBufferSize);
            ShowErrorBox(instance, dialogWindow, IDS_TABLE_TOO_LARGE, title);
            return 1;
        }
        BuildMarkup(markup, border, padding, spacing, rows, columns);
    }
    return ModalDialog::OnCommand(dialogWindow, id, control, code);
}
