// The one nested message loop that every modal window runs (dialogs, message boxes, file dialogs, popup
// menus), and the one rule for the owner it runs over.
#pragma once

#include <functional>

#include "platform/api/user.h"

namespace device {

enum class ModalEnd { Ended, Quit, Failed };

// Takes messages until ended() holds, offering each to intercept first; what it does not take is translated
// and dispatched. A quit message ends the loop and is posted again for the outer loop.
ModalEnd RunModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& intercept);

// A modal window takes input from the top-level window of its owner: that window is disabled while the
// loop runs (when it was enabled), and enabled again before the modal window goes, so that activation
// returns to it.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner);
    ~DisabledOwner() { Restore(); }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

    // The owner's top-level window, null when there is none.
    HWND Window() const { return window; }
    // Enables the window again if this disabled it; later calls do nothing.
    void Restore();

private:
    HWND window = nullptr;
    bool disabled = false;
};

// The window a modal window disables: the top-level window of the owner given.
HWND ModalOwner(HWND owner);

}  // namespace device
