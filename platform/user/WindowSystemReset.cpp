#include "platform/user/Accelerators.h"
#include "platform/user/Activation.h"
#include "platform/user/Caret.h"
#include "platform/user/InputRouting.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Painting.h"
#include "platform/user/Timers.h"
#include "platform/user/Window.h"

namespace device {

void ResetWindowSystem() {
    // Front first, so owned windows go before their owners' destroy messages would take them.
    while (!TopLevelWindows().empty()) {
        HWND front = TopLevelWindows().back()->handle;
        DestroyWindow(front);
        // A window that could not be destroyed (already being destroyed) must not stop the reset.
        if (Window* left = FindWindowRecord(front)) RemoveWindowTree(*left);
    }
    ClearProgramClasses();
    ClearAcceleratorTables();
    ResetMessageQueue();
    ResetActivation();
    ResetInputState();
    ResetPainting();
    ResetCaret();
    ResetTimers();
}

}  // namespace device
