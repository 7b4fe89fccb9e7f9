/*
 * Runs one top-level window from class registration to the quit message. Start-up registers the
 * class, creates the window, attaches the menu bar, shows the window and enters the loop, in that
 * order, since the later steps need the class or handle made earlier. AppWindowProc finds the
 * object through CurrentWindow, which the create message fills from the creation parameter, and
 * turns messages into virtual calls. Destroying the window posts the quit message that ends
 * RunMessageLoop.
 */
#include "app/AppWindow.h"

#include <string>
#include <cstring>

#include "app/ErrorBox.h"
#include "res/resource.h"

namespace {

constexpr int NameBufferSize = 128;

}  // namespace

AppWindow* CurrentWindow = nullptr;

AppWindow::AppWindow(HINSTANCE instance, LPCWSTR commandLine)
    : instance(instance), menuBar(nullptr), commandLine(commandLine), activationInfo{}, accelerators(nullptr),
      window(nullptr) {
    // The shell needs the size filled in before it gets this record, which then keeps its state
    // between activation and settings-change messages.
    activationInfo.cbSize = sizeof(activationInfo);
}

AppWindow::~AppWindow() = default;

void AppWindow::OnActivate(int) {}
void AppWindow::OnDestroy() {}
void AppWindow::OnInitMenuPopup(HMENU) {}
LPCWSTR AppWindow::GetTitle() { return u"Debug"; }
void AppWindow::UpdateLayout() {}
int AppWindow::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 1; }
void AppWindow::OnLowMemory() {}
LRESULT AppWindow::OnCreate(LPARAM) { return 0; }
LRESULT AppWindow::OnNotify(HWND, WPARAM, LPARAM) { return 0; }
void AppWindow::OnMenuBarCreated() {}

int AppWindow::OnCommand(HWND target, int id, HWND, int) {
    if (id != ID_QUIT) return 0;
    // Both messages are sent, so they are handled before this returns. The deactivation hook runs
    // first, while the window still exists; then the close request reaches OnMessage, which can
    // stop it by returning 0. Otherwise default processing destroys the window.
    SendMessageW(target, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(target));
    SendMessageW(target, WM_CLOSE, 0, 0);
    return 1;
}

// Returns null when no window has this class and title, so that the caller goes on starting up;
// otherwise hands over any command line and returns the other window.
HWND AppWindow::FindRunningInstance(UINT classNameId, UINT titleId) {
    WCHAR className[NameBufferSize] = {};
    WCHAR title[NameBufferSize] = {};
    LoadStringW(instance, classNameId, className, NameBufferSize);
    LoadStringW(instance, titleId, title, NameBufferSize);
    HWND running = FindWindowW(className, title);
    if (!running) return nullptr;
    if (commandLine && commandLine[0] != 0) {
        COPYDATASTRUCT record{};
        record.dwData = CommandLineCopyDataId;
        // Counts bytes, terminator included: a.htm has 5 units, so (5 + 1) * 2 = 12 bytes go
        // across.
        record.cbData = static_cast<DWORD>((std::char_traits<WCHAR>::length(commandLine) + 1) * sizeof(WCHAR));
        record.lpData = const_cast<WCHAR*>(commandLine);
        // Must be sent, not posted: the receiver may read the record and its text only while this
        // call lasts.
        SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    }
    // Bit 0 asks for the window's owned windows (an open dialog) to come forward with it.
    SetForegroundWindow(HandleFromValue<HWND>(HandleValue(running) | 1));
    return running;
}

void AppWindow::InitControlLibrary(DWORD classBits) {
    INITCOMMONCONTROLSEX init{};
    init.dwSize = sizeof(init);
    init.dwICC = classBits;
    InitCommonControlsEx(&init);
}

void AppWindow::InitShellControls() { SHInitExtraControls(); }

ATOM AppWindow::RegisterWindowClass(UINT classNameId, UINT iconId) {
    WCHAR className[NameBufferSize] = {};
    LoadStringW(instance, classNameId, className, NameBufferSize);
    WNDCLASSW windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = AppWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(iconId));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    return RegisterClassW(&windowClass);
}

bool AppWindow::CreateMainWindow(UINT classNameId, UINT titleId) {
    WCHAR className[NameBufferSize] = {};
    WCHAR title[NameBufferSize] = {};
    LoadStringW(instance, classNameId, className, NameBufferSize);
    LoadStringW(instance, titleId, title, NameBufferSize);
    // Passing this lets the create message set CurrentWindow. The window member is assigned only
    // when the call returns, so it is still null while OnCreate runs.
    window = CreateWindowExW(0, className, title, WS_VISIBLE | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    return window != nullptr;
}

void AppWindow::LoadAcceleratorTable(UINT tableId) {
    accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(tableId));
}

int AppWindow::MenuBarHeight() const {
    if (menuBar) {
        RECT bar{};
        if (GetWindowRect(menuBar, &bar) && bar.bottom > bar.top) return bar.bottom - bar.top;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    ReleaseDC(nullptr, screen);
    // Multiplies before dividing to keep the fraction of the scale: at 120 dpi, 120 / 96 alone
    // would be 1 in integers, while a 40-pixel height, for example, gives 40 * 120 / 96 = 50.
    return MENUBAR_HEIGHT_AT_96DPI * dpi / 96;
}

bool AppWindow::AttachMenuBar(UINT menuBarId, UINT bitmapId, int imageCount) {
    SHMENUBARINFO info{};
    info.cbSize = sizeof(info);
    info.hwndParent = window;
    info.dwFlags = 0;
    info.nToolBarId = menuBarId;
    info.hInstRes = instance;
    info.nBmpId = static_cast<int>(bitmapId);
    info.cBmpImages = imageCount;
    if (!SHCreateMenuBar(&info)) return false;
    menuBar = info.hwndMB;
    RECT frame{};
    GetWindowRect(window, &frame);
    // With a window from 26 to 320 and a bar 26 high, the bottom becomes 294 and the new height
    // 268, which keeps the window clear of the bar.
    frame.bottom -= MenuBarHeight();
    if (menuBar) MoveWindow(window, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, FALSE);
    OnMenuBarCreated();
    return true;
}

void AppWindow::ShowMainWindow(int showCommand) {
    ShowWindow(window, showCommand);
    UpdateWindow(window);
}

int AppWindow::RunMessageLoop() {
    if (!window) return 0;
    MSG message{};
    // Zero means the quit message and a negative value an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A keystroke that matches an accelerator has already been sent as a command, so
        // dispatching it too would also deliver it as typing.
        if (TranslateAcceleratorW(window, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void AppWindow::DestroyMainWindow() { DestroyWindow(window); }

int AppWindow::ShowErrorBox(HWND owner, UINT stringId) { return ::ShowErrorBox(instance, owner, stringId, GetTitle()); }

LRESULT AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppWindow* self = CurrentWindow;
    switch (message) {
    case WM_CREATE: {
        auto* record = reinterpret_cast<CREATESTRUCTW*>(lParam);
        CurrentWindow = static_cast<AppWindow*>(record->lpCreateParams);
        return CurrentWindow ? CurrentWindow->OnCreate(lParam) : 0;
    }
    default:
        break;
    }
    // The create message comes first; anything earlier has no object to reach.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        self->OnDestroy();
        // The bar is destroyed by hand, and its handle cleared so that MenuBarHeight no longer
        // asks it for a size.
        if (self->menuBar) {
            DestroyWindow(self->menuBar);
            self->menuBar = nullptr;
        }
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(window, wParam, lParam, &self->activationInfo, 0);
        self->UpdateLayout();
        self->OnActivate(LOWORD(wParam));
        return 0;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wParam, lParam, &self->activationInfo);
        self->UpdateLayout();
        return 0;
    case WM_NOTIFY:
        return self->OnNotify(window, wParam, lParam);
    case WM_COMMAND:
        if (self->OnCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam))) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_INITMENUPOPUP:
        self->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_LOWMEMORY:
        self->OnLowMemory();
        return 0;
    default:
        if (self->OnMessage(window, message, wParam, lParam) == 0) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
