#include "platform/user/SystemClasses.h"

#include "platform/user/WindowClass.h"

namespace device {

ATOM RegisterSystemClass(const WNDCLASSW& windowClass) { return AddWindowClass(windowClass, ClassScope::System); }

void RegisterSystemClasses() {
}

}  // namespace device
