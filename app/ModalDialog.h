// Base of every dialog: runs a dialog template modally, gives it the handheld treatment (full
// screen, Done button, a menu bar of its own) and turns dialog messages into hooks.
#pragma once

#include "platform/api/platform.h"

class ModalDialog {
public:
    enum Flag : DWORD {
        DoneButton = 1,
        FullScreen = 2,
        InputDialog = 4,
        EmptyMenuBar = 8,
    };
    static constexpr DWORD DefaultFlags = DoneButton | FullScreen | EmptyMenuBar;

    ModalDialog(int templateId, HINSTANCE instance);
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    virtual ~ModalDialog();
    virtual void OnInitMenuPopup(WPARAM menu);
    virtual void OnPrivateMessage(HWND dialogWindow, WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(HWND dialogWindow);
    virtual INT_PTR OnCommand(HWND dialogWindow, int id, LPARAM control, int code);
    virtual INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam);
    virtual INT_PTR OnNotify(HWND dialogWindow, LPARAM notification);
    virtual HWND CreateMenuBar(HWND dialogWindow);
    virtual void OnPaint(HWND dialogWindow);

    // 1 for Done, 0 for Cancel, -1 when the dialog cannot be shown.
    INT_PTR RunModal(HWND owner);
    HWND CreateEmptyMenuBar(HWND dialogWindow);
    static INT_PTR DialogProc(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    DWORD flags;
    HWND menuBar;
    HWND dialog;
    int templateId;
    HINSTANCE instance;

private:
    INT_PTR Initialise(HWND dialogWindow, WPARAM wParam, LPARAM lParam);
};
