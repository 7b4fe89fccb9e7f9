#pragma once

#include "app/ModalDialog.h"
#include "res/resource.h"

// Product name, version, copyright and web address; ends on Done.
class AboutDialog : public ModalDialog {
public:
    AboutDialog(int templateId, HINSTANCE instance);
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;

    // Replaces the product-name line when set; the program never sets it.
    LPCWSTR nameText;
};
