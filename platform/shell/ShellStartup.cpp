/*
 * Wires the shell into the window system and the host's raw events, and takes its windows down
 * again. StartShell installs the hooks before it creates the navigation bar, then leaves the
 * recurring work to one idle hook. ResetShell clears state and destroys the windows, but does not
 * remove the hooks or event handlers.
 */
#include "platform/shell/ShellStartup.h"

#include "platform/api/shell.h"
#include "platform/shell/DesktopLabel.h"
#include "platform/shell/DoneButton.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/NavigationBar.h"
#include "platform/shell/ScreenResize.h"
#include "platform/shell/instance/RemoteWindows.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/InputRouting.h"
#include "platform/user/ShellHooks.h"

namespace device {

namespace {

void OnInputPanelEvent(const RawEvent& event) {
    switch (event.key) {
        case InputPanelRaiseKey: SetInputPanel(true); break;
        case InputPanelLowerKey: SetInputPanel(false); break;
        // Any key other than the raise and lower ones flips the panel's present state.
        default: ToggleInputPanel(); break;
    }
}

}  // namespace

void ConnectShellToWindowSystem() {
    ShellHooks hooks;
    hooks.findWindowOfAnotherProcess = FindWindowOfAnotherProcess;
    hooks.isWindowOfAnotherProcess = IsWindowOfAnotherProcess;
    hooks.sendToWindowOfAnotherProcess = SendToWindowOfAnotherProcess;
    hooks.bringWindowOfAnotherProcessForward = BringWindowOfAnotherProcessForward;
    hooks.showDoneButton = [](HWND dialog) { SHDoneButton(dialog, SHDB_SHOW); };
    InstallShellHooks(hooks);
}

void StartShell() {
    ConnectShellToWindowSystem();
    SetRawEventHandler(RawEventKind::InputPanelToggle, OnInputPanelEvent);
    // The event's x and y carry the new width and height; ResizeScreen clamps them.
    SetRawEventHandler(RawEventKind::ScreenResize, [](const RawEvent& event) { ResizeScreen(event.x, event.y); });
    CreateNavigationBar();
    AddIdleHook(
        [] {
            TidyMenuBars();
            RefreshNavigationBar();
            PublishDesktopLabel();
            ServeInstanceRequests();
        },
        AppendInstanceDescriptors);
}

void ResetShell() {
    ResetDesktopLabel();
    ResetInputPanel();
    ResetDoneButtons();
    SetMenuBarCreationFault(false);
    for (MenuBarState* bar : MenuBars()) DestroyWindow(bar->window);
    // The bar's WM_DESTROY handler clears the stored handle, so a later CreateNavigationBar makes
    // a new window.
    if (HWND navigation = NavigationBarWindow()) DestroyWindow(navigation);
}

}  // namespace device
