/*
 * Keeps the single caret record that the Win32 caret calls and the painting owner share. No pixels
 * are drawn here: a change of place, phase or visibility invalidates the caret's rectangle, and
 * the owner's next paint asks CaretShownNow whether to draw. StartBlink sets or kills the blink
 * timer according to the record, so callers update the record first and then call it.
 */
#include "platform/user/Caret.h"

#include <algorithm>

#include "platform/api/kernel.h"
#include "platform/host/Inspection.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/Timers.h"
#include "platform/user/Window.h"

namespace device {

namespace {

constexpr UINT DefaultBlinkMs = 500;

struct CaretState {
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT at{};
    int hidden = 1;         // HideCaret nesting; a new caret starts hidden
    bool phaseOn = true;    // the blink's shown half
};

CaretState caret;
// Kept outside CaretState so that a chosen blink time outlives the caret; only ResetCaret puts the
// default back.
UINT blinkMs = DefaultBlinkMs;

// The record's address serves purely as the timer's identity, so setting and killing must both use
// it.
const void* BlinkKey() { return &caret; }

void InvalidateCaret() {
    if (!caret.owner || !FindWindowRecord(caret.owner)) return;
    const RECT area{caret.at.x, caret.at.y, caret.at.x + caret.width, caret.at.y + caret.height};
    InvalidateRect(caret.owner, &area, FALSE);
}

void Blink() {
    if (!caret.owner || !FindWindowRecord(caret.owner)) {
        // The owner went without destroying its caret.
        caret = CaretState{};
        KillDeviceTimer(BlinkKey());
        return;
    }
    caret.phaseOn = !caret.phaseOn;
    InvalidateCaret();
}

// Shown solid from now, the next change of phase a whole blink time away.
void StartBlink() {
    caret.phaseOn = true;
    if (caret.owner && caret.hidden == 0) {
        SetDeviceTimer(BlinkKey(), blinkMs, Blink);
    } else {
        KillDeviceTimer(BlinkKey());
    }
}

// A null window stands for whichever window owns the caret, but without a caret even null fails.
bool OwnedBy(HWND window) { return caret.owner && (window == nullptr || window == caret.owner); }

}  // namespace

bool CaretShownNow(HWND window) {
    // The first test matters when there is no caret: a null window would otherwise equal the null
    // owner.
    return caret.owner && caret.owner == window && caret.hidden == 0 && caret.phaseOn;
}

void PlaceCaretWhilePainting(HWND window, int x, int y) {
    // Later blinks invalidate the rectangle at this position, so it has to follow what the owner
    // really drew.
    if (caret.owner == window) caret.at = POINT{x, y};
}

void RestartCaretBlink() {
    if (!caret.owner || caret.hidden != 0) return;
    // In the shown phase the pixels are already right, so only the off phase needs a repaint.
    if (!caret.phaseOn) InvalidateCaret();
    StartBlink();
}

HWND CaretOwner() { return caret.owner; }

CaretInfo CurrentCaret() {
    CaretInfo info;
    info.owner = caret.owner;
    info.client = caret.at;
    info.shown = CaretShownNow(caret.owner);
    return info;
}

void ResetCaret() {
    KillDeviceTimer(BlinkKey());
    caret = CaretState{};
    blinkMs = DefaultBlinkMs;
}

}  // namespace device

using device::caret;

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    if (!device::FindWindowRecord(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Clears the previous caret off the screen and stops its timer before the record is reused.
    DestroyCaret();
    caret.owner = window;
    caret.width = width > 0 ? width : std::max(1, device::ScaleForDpi(1));
    caret.height = height > 0 ? height : device::ScaleForDpi(16);
    caret.hidden = 1;
    caret.phaseOn = true;
    return TRUE;
}

BOOL DestroyCaret() {
    if (!caret.owner) return FALSE;
    // Has to come before the record is reset, since the owner and rectangle are read from it.
    if (caret.hidden == 0) device::InvalidateCaret();
    device::KillDeviceTimer(device::BlinkKey());
    caret = device::CaretState{};
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    if (!device::OwnedBy(window) || caret.hidden == 0) return FALSE;
    // CreateCaret leaves the count at 1, so one ShowCaret shows the caret; after two HideCaret
    // calls it takes two. The test above keeps the count from going below 0.
    if (--caret.hidden == 0) {
        device::StartBlink();
        device::InvalidateCaret();
    }
    return TRUE;
}

BOOL HideCaret(HWND window) {
    if (!device::OwnedBy(window)) return FALSE;
    if (caret.hidden++ == 0) {
        device::InvalidateCaret();
        // The count is now 1, so this call stops the timer rather than starting it.
        device::StartBlink();
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!caret.owner) return FALSE;
    if (caret.at.x == x && caret.at.y == y) return TRUE;
    // Invalidated on both sides of the move: once to erase the old place, once to draw the new
    // one.
    device::InvalidateCaret();
    caret.at = POINT{x, y};
    device::InvalidateCaret();
    if (caret.hidden == 0) device::StartBlink();
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!point || !caret.owner) return FALSE;
    *point = caret.at;
    return TRUE;
}

UINT GetCaretBlinkTime() { return device::blinkMs; }

BOOL SetCaretBlinkTime(UINT milliseconds) {
    if (milliseconds == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::blinkMs = milliseconds;
    if (caret.owner && caret.hidden == 0) device::StartBlink();
    return TRUE;
}
