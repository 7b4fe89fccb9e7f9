// The narrow interface between the device and what shows it: raw input in, the screen out.
#pragma once

#include <cstdint>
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
    HorizontalWheel,   // wheelDelta: multiples of 120, positive to the right
    CloseRequest,      // the platform's close request to the foreground top-level window
    InputPanelToggle,  // raise or lower the input panel
    FocusLost,         // the desktop took the keyboard focus away from the host's window
    ScreenResize,      // x, y: the screen's new width and height in pixels
    Quit,              // the host is going away (window closed hard, end of input)
};

// One size of the icon the desktop shows for the host's window: size x size pixels, 0xAARRGGBB.
struct HostIconImage {
    int size = 0;
    std::vector<std::uint32_t> argb;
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

// What the device waits for when it has nothing to do: input, any of the readable descriptors (the
// instance socket, say), or timeoutMs passing (the next timer; -1: no time-out).
struct WaitRequest {
    int timeoutMs = -1;
    std::vector<int> readable;
};

class Host {
public:
    virtual ~Host() = default;
    // Called only when the device's queue is empty and the screen is composed. Returns when input
    // arrived (appended to events), a descriptor became readable, or the time-out passed; never
    // sooner without a reason, so that an idle device sleeps.
    virtual void WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) = 0;
    // The host's clock in milliseconds, from which timers and message times are taken. Monotonic;
    // the default is the system's steady clock.
    virtual std::uint64_t NowMs() const;
    // Shows the composed screen.
    virtual void Present(const Framebuffer& screen) = 0;
    virtual std::u16string ClipboardText() = 0;
    virtual void SetClipboardText(const std::u16string& text) = 0;
    // Brings the host's window to the front with the keyboard focus (another process asked for it).
    virtual void Raise() = 0;
    // What the desktop shows for the window: the foreground window's title and its icon.
    virtual void SetTitle(const std::u16string&) {}
    virtual void SetIcon(const std::vector<HostIconImage>&) {}
    virtual bool IsHeadless() const = 0;
};

Host& CurrentHost();
// The current host's clock, or the steady clock while there is no host.
std::uint64_t HostNowMs();
void SetCurrentHost(std::unique_ptr<Host> host);

}  // namespace device
