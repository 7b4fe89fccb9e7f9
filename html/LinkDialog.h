// Builds one HTML link element from up to six attribute values and a disabled flag.
#pragma once

#include "app/ModalDialog.h"
#include "res/resource.h"

class LinkDialog : public ModalDialog {
public:
    static constexpr int FieldTextSize = 256;
    // Room for the longest statement: six values at their limit with their prefixes and "disabled".
    static constexpr int StatementSize = 6 + 6 * (7 + (FieldTextSize - 1) + 2) + 8 + 1 + 1;

    explicit LinkDialog(HINSTANCE instance);
    ~LinkDialog() override;
    INT_PTR OnCommand(HWND dialogWindow, int id, LPARAM control, int code) override;
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;

    WCHAR statement[StatementSize];
};
