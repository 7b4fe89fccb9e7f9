/*
 * Puts nameText into the dialog's name control if set; otherwise the template's text stays.
 */
#include "app/AboutDialog.h"

AboutDialog::AboutDialog(int templateId, HINSTANCE instance) : ModalDialog(templateId, instance), nameText(nullptr) {}

INT_PTR AboutDialog::OnInitDialog(HWND dialogWindow, WPARAM) {
    if (nameText) SetDlgItemTextW(dialogWindow, IDC_ABOUT_NAME, nameText);
    return 1;
}
