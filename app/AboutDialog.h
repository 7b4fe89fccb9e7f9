#pragma once

#include "app/ModalDialog.h"

// Product name, version, copyright and web address; ends on Done.
class AboutDialog : public ModalDialog {
public:
    static constexpr int TemplateId = 103;
    static constexpr int ProductNameControl = 1019;

    AboutDialog(int templateId, HINSTANCE instance);
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;

    // Replaces the product-name line when set; the program never sets it.
    LPCWSTR nameText;
};
