// The window classes the device itself provides, registered once at device start.
#pragma once

#include "platform/api/user.h"

namespace device {

// A class every instance can create windows of. Returns 0 when the name is taken.
ATOM RegisterSystemClass(const WNDCLASSW& windowClass);

// Registers a plain system class unless one of that name is known already: the device's own windows
// register on first use, and again after the window system was reset. False only when registering fails.
bool EnsureSystemClass(LPCWSTR name, WNDPROC proc, int windowExtra = 0);

// The classes of the shell's own top-level windows, named once so that the shell can tell them apart.
inline constexpr WCHAR MenuBarClass[] = u"QpMenuBar";
inline constexpr WCHAR NavigationBarClass[] = u"QpNavigationBar";
inline constexpr WCHAR InputPanelClass[] = u"QpInputPanel";
inline constexpr WCHAR PopupMenuClass[] = u"QpPopupMenu";
inline constexpr WCHAR MenuBarToolTipClass[] = u"QpToolTip";
inline constexpr const WCHAR* ShellClasses[] = {MenuBarClass, NavigationBarClass, InputPanelClass, PopupMenuClass,
                                                MenuBarToolTipClass};

// Registers every system class (each subsystem adds its registration call here).
void RegisterSystemClasses();

}  // namespace device
