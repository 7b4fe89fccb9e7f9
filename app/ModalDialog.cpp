/*
 * Runs a dialog whose messages reach a C++ object. RunModal passes the object as the start
 * parameter, DialogProc receives it with the initialisation message, and Initialise stores it in
 * the dialog's window data, where later messages find it. The object must therefore stay alive
 * until RunModal returns with the value given to EndDialog.
 */
#include "app/ModalDialog.h"

namespace {

constexpr int UserDataIndex = DWL_USER;
constexpr DWORD ShowDoneButton = 1;

}  // namespace

ModalDialog::ModalDialog(int templateId, HINSTANCE instance)
    : flags(DefaultFlags), menuBar(nullptr), dialog(nullptr), templateId(templateId), instance(instance) {}

ModalDialog::~ModalDialog() = default;

void ModalDialog::OnInitMenuPopup(WPARAM) {}
void ModalDialog::OnPrivateMessage(HWND, WPARAM, LPARAM) {}
void ModalDialog::OnTimer(HWND) {}
INT_PTR ModalDialog::OnInitDialog(HWND, WPARAM) { return 1; }
INT_PTR ModalDialog::OnNotify(HWND, LPARAM) { return 0; }
HWND ModalDialog::CreateMenuBar(HWND) { return nullptr; }
void ModalDialog::OnPaint(HWND) {}

// The value given to EndDialog becomes RunModal's result. Other IDs return 0, meaning not handled,
// so an override that still wants Done and Cancel to close the dialog has to call this.
INT_PTR ModalDialog::OnCommand(HWND dialogWindow, int id, LPARAM, int) {
    if (id == IDOK) {
        EndDialog(dialogWindow, 1);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialog(dialogWindow, 0);
        return 1;
    }
    return 0;
}

INT_PTR ModalDialog::RunModal(HWND owner) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(static_cast<WORD>(templateId)), RT_DIALOG);
    if (!resource) return -1;
    HGLOBAL loaded = LoadResource(instance, resource);
    const void* dialogTemplate = LockResource(loaded);
    if (!dialogTemplate) return -1;
    return DialogBoxIndirectParamW(instance, dialogTemplate, owner, DialogProc, reinterpret_cast<LPARAM>(this));
}

HWND ModalDialog::CreateEmptyMenuBar(HWND dialogWindow) {
    if (!dialogWindow) return nullptr;
    SHMENUBARINFO info{};
    info.cbSize = sizeof(info);
    info.hwndParent = dialogWindow;
    info.dwFlags = SHCMBF_EMPTYBAR;
    info.nToolBarId = 0;
    info.hInstRes = instance;
    if (!SHCreateMenuBar(&info)) return nullptr;
    CommonControlsExport4(info.hwndMB, 1);
    return info.hwndMB;
}

INT_PTR ModalDialog::Initialise(HWND dialogWindow, WPARAM wParam, LPARAM lParam) {
    // Stored first, because the calls below can send the dialog messages, and DialogProc ignores
    // those until it finds the object here.
    SetWindowLongPtrW(dialogWindow, UserDataIndex, lParam);
    if (flags & InputDialog) SHInputDialog(dialogWindow, WM_INITDIALOG, wParam);
    dialog = dialogWindow;
    // CreateMenuBar is called only with EmptyMenuBar cleared, which is not the default.
    menuBar = (flags & EmptyMenuBar) ? CreateEmptyMenuBar(dialogWindow) : CreateMenuBar(dialogWindow);
    if (flags & FullScreen) {
        SHINITDLGINFO info{};
        info.dwMask = SHIDIM_FLAGS;
        info.hDlg = dialogWindow;
        // The Done button is one more option of the full-screen call: the default flags, 1 + 2 + 8
        // = 11, come here with the button, while 1 alone takes the branch below.
        info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | ((flags & DoneButton) ? SHIDIF_DONEBUTTON : 0);
        SHInitDialog(&info);
    } else if (flags & DoneButton) {
        SHDoneButton(dialogWindow, ShowDoneButton);
    }
    // Comes last so that an override finds dialog and menuBar already set.
    return OnInitDialog(dialogWindow, wParam);
}

INT_PTR ModalDialog::DialogProc(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ModalDialog*>(lParam);
        return self ? self->Initialise(dialogWindow, wParam, lParam) : 0;
    }
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(dialogWindow, UserDataIndex));
    // Messages that arrive before initialisation find no object and get default handling.
    if (!self) return 0;
    if (self->flags & InputDialog) SHInputDialog(dialogWindow, message, wParam);
    switch (message) {
    case WM_DESTROY:
        if (self->menuBar) DestroyWindow(self->menuBar);
        return 0;
    case WM_PAINT:
        self->OnPaint(dialogWindow);
        return 0;
    case WM_NOTIFY:
        return self->OnNotify(dialogWindow, lParam);
    case WM_COMMAND:
        return self->OnCommand(dialogWindow, LOWORD(wParam), lParam, HIWORD(wParam));
    case WM_TIMER:
        self->OnTimer(dialogWindow);
        return 0;
    case WM_INITMENUPOPUP:
        self->OnInitMenuPopup(wParam);
        return 0;
    case WM_PRIVATE_1045:
        self->OnPrivateMessage(dialogWindow, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}
