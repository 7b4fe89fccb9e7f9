// The input panel: an on-screen keyboard above the menu bar that types into the focus window.
#pragma once

#include "platform/api/user.h"

namespace device {

bool IsInputPanelShown();
// A change of state sends WM_SETTINGCHANGE (SPI_SETSIPINFO) to the program's top-level windows.
void SetInputPanel(bool shown);
void ToggleInputPanel();
// The panel's window while it shows, else null.
HWND InputPanelWindow();
// The screen below the navigation bar, down to the panel's top while it shows, else to the bottom.
RECT VisibleDesktop();
// Lowered without notifying anyone (device shutdown, tests).
void ResetInputPanel();

}  // namespace device
