// The top-level window object: start-up steps, the message loop and the hooks that window
// messages turn into. Knows nothing about documents.
#pragma once

#include "platform/api/platform.h"

class AppWindow {
public:
    AppWindow(HINSTANCE instance, LPCWSTR commandLine);
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Hooks, in the order the window procedure documents them.
    virtual void OnActivate(int state);
    virtual void OnDestroy();
    virtual void OnInitMenuPopup(HMENU popup);
    virtual LPCWSTR GetTitle();
    virtual void UpdateLayout();
    // Nonzero passes the message on to default processing; 0 means handled.
    virtual int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnLowMemory();
    virtual LRESULT OnCreate(LPARAM creationRecord);
    virtual LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam);
    virtual void OnMenuBarCreated();
    virtual bool CreateMainWindow(UINT classNameId, UINT titleId);
    // Nonzero when handled.
    virtual int OnCommand(HWND window, int id, HWND control, int code);
    virtual ~AppWindow();

    HWND FindRunningInstance(UINT classNameId, UINT titleId);
    void InitControlLibrary(DWORD classBits);
    void InitShellControls();
    ATOM RegisterWindowClass(UINT classNameId, UINT iconId);
    void LoadAcceleratorTable(UINT tableId);
    bool AttachMenuBar(UINT menuBarId, UINT bitmapId, int imageCount);
    void ShowMainWindow(int showCommand);
    int RunMessageLoop();
    void DestroyMainWindow();
    int ShowErrorBox(HWND owner, UINT stringId);

    HWND Window() const { return window; }
    HWND MenuBar() const { return menuBar; }
    HINSTANCE Instance() const { return instance; }

    // Identifier carried in the copy-data record that forwards a command line.
    static constexpr ULONG_PTR CommandLineCopyDataId = 1;

protected:
    // Height the menu bar takes from the window: the bar's own height once it exists.
    int MenuBarHeight() const;

    HINSTANCE instance;
    HWND menuBar;
    LPCWSTR commandLine;
    SHACTIVATEINFO activationInfo;
    HACCEL accelerators;
    HWND window;

    friend LRESULT AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The one window object of the process; set when its window receives the create message.
extern AppWindow* CurrentWindow;

LRESULT AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
