// The narrow interface between the device and what shows it: raw input in, the screen out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/gdi/Framebuffer.h"

namespace device {

enum class RawEventKind {
    KeyDown,           // key: a virtual-key code
    KeyUp,
    Char,              // ch: one UTF-16 code unit typed (after the key-down that produced it)
    StylusDown,        // x, y: screen pixels
    StylusMove,
    StylusUp,
    Wheel,             // wheelDelta: multiples of 120, positive away from the user
    CloseRequest,      // the platform's close request to the foreground top-level window
    InputPanelToggle,  // raise or lower the input panel
    Quit,              // the host is going away (window closed hard, end of input)
};

// The key field of an InputPanelToggle raw event: which way the panel goes.
constexpr WORD InputPanelToggleKey = 0;  // up when down, down when up
constexpr WORD InputPanelRaiseKey = 1;
constexpr WORD InputPanelLowerKey = 2;

struct RawEvent {
    RawEventKind kind = RawEventKind::Quit;
    WORD key = 0;
    char16_t ch = 0;
    int x = 0;
    int y = 0;
    int wheelDelta = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // Called only when the device's queue is empty and the screen is composed. Waits at most
    // timeoutMs (-1: until something arrives) and appends what arrived to events.
    virtual void WaitForEvents(int timeoutMs, std::vector<RawEvent>& events) = 0;
    // Shows the composed screen.
    virtual void Present(const Framebuffer& screen) = 0;
    virtual std::u16string ClipboardText() = 0;
    virtual void SetClipboardText(const std::u16string& text) = 0;
    // Brings the host's window to the front (another process asked for it).
    virtual void Raise() = 0;
    virtual bool IsHeadless() const = 0;
};

Host& CurrentHost();
void SetCurrentHost(std::unique_ptr<Host> host);

}  // namespace device
