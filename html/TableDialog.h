// Builds an HTML table skeleton from column and row counts, border, cell padding and spacing.
#pragma once

#include "app/ModalDialog.h"
#include "core/WideString.h"
#include "res/resource.h"

class TableDialog : public ModalDialog {
public:
    static constexpr int TemplateId = IDD_TABLE;
    static constexpr int ColumnsField = IDC_TABLE_COLUMNS, ColumnsSpin = IDC_TABLE_COLUMNS_SPIN;
    static constexpr int RowsField = IDC_TABLE_ROWS, RowsSpin = IDC_TABLE_ROWS_SPIN;
    static constexpr int BorderField = IDC_TABLE_BORDER, BorderSpin = IDC_TABLE_BORDER_SPIN;
    static constexpr int PaddingField = IDC_TABLE_PADDING, PaddingSpin = IDC_TABLE_PADDING_SPIN;
    static constexpr int SpacingField = IDC_TABLE_SPACING, SpacingSpin = IDC_TABLE_SPACING_SPIN;
    // Counts typed by hand beyond these are refused with a message, so the markup stays a size
    // the editor handles at once (the spin controls stop at 20 columns and 50 rows).
    static constexpr int MaxRows = 500;
    static constexpr int MaxColumns = 100;
    static constexpr UINT TooLargeString = IDS_TABLE_TOO_LARGE;

    TableDialog(int templateId, HINSTANCE instance);
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;
    INT_PTR OnCommand(HWND dialogWindow, int id, LPARAM control, int code) override;

    // The markup for the given field values, exactly as Done builds it.
    static void BuildMarkup(WideString& markup, UINT border, UINT padding, UINT spacing, UINT rows, UINT columns);

    WideString markup;
};
