// Builds an HTML table skeleton from column and row counts, border, cell padding and spacing.
#pragma once

#include "app/ModalDialog.h"
#include "core/WideString.h"

class TableDialog : public ModalDialog {
public:
    static constexpr int TemplateId = 107;
    static constexpr int ColumnsField = 1001, ColumnsSpin = 1002;
    static constexpr int RowsField = 1003, RowsSpin = 1004;
    static constexpr int BorderField = 1011, BorderSpin = 1006;
    static constexpr int PaddingField = 1009, PaddingSpin = 1010;
    static constexpr int SpacingField = 1005, SpacingSpin = 1012;
    // Counts typed by hand beyond these are refused with a message, so the markup stays a size
    // the editor handles at once (the spin controls stop at 20 columns and 50 rows).
    static constexpr int MaxRows = 500;
    static constexpr int MaxColumns = 100;
    static constexpr UINT TooLargeString = 115;

    TableDialog(int templateId, HINSTANCE instance);
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;
    INT_PTR OnCommand(HWND dialogWindow, int id, LPARAM control, int code) override;

    // The markup for the given field values, exactly as Done builds it.
    static void BuildMarkup(WideString& markup, UINT border, UINT padding, UINT spacing, UINT rows, UINT columns);

    WideString markup;
};
