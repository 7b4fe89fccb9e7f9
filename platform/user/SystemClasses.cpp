/*
 * Adds window classes with system scope: from a full description, on demand for a plain class that
 * has just a procedure and extra bytes, or all the built-in control and dialog classes in one run.
 */
#include "platform/user/SystemClasses.h"

#include "platform/user/WindowClass.h"
#include "platform/user/controls/ButtonControl.h"
#include "platform/user/controls/ComboBoxControl.h"
#include "platform/user/controls/ListBoxControl.h"
#include "platform/user/controls/StaticControl.h"
#include "platform/user/dialogs/DialogWindow.h"
#include "platform/user/edit/EditControl.h"

namespace device {

ATOM RegisterSystemClass(const WNDCLASSW& windowClass) { return AddWindowClass(windowClass, ClassScope::System); }

bool EnsureSystemClass(LPCWSTR name, WNDPROC proc, int windowExtra) {
    // A known name counts as success whatever its procedure is, so the proc passed by a later call
    // is ignored.
    if (LookUpWindowClass(name, nullptr)) return true;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.cbWndExtra = windowExtra;
    windowClass.lpszClassName = name;
    return RegisterSystemClass(windowClass) != 0;
}

void RegisterSystemClasses() {
    RegisterDialogClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterEditClass();
}

}  // namespace device
