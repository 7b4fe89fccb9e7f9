// Builds an HTML table skeleton from column and row counts, border, cell padding and spacing.
#pragma once

#include "app/ModalDialog.h"
#include "core/WideString.h"
#include "res/resource.h"

class TableDialog : public ModalDialog {
public:
    // Counts typed by hand beyond these are refused with a message, so the markup stays a size
    // the editor handles at once (the spin controls stop at 20 columns and 50 rows).
    static constexpr int MaxRows = 500;
    static constexpr int MaxColumns = 100;

    TableDialog(int templateId, HINSTANCE instance);
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;
    INT_PTR OnCommand(HWND dialogWindow, int id, LPARAM control, int code) override;

    // The markup for the given field values, exactly as Done builds it.
    static void BuildMarkup(WideString& markup, UINT border, UINT padding, UINT spacing, UINT rows, UINT columns);

    WideString markup;
};
