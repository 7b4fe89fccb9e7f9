/*
 * Runs the up-down control: two arrow halves that step a position within a range and can mirror it
 * as a number in a buddy window. Stylus presses, arrow keys and arrow keys caught from the buddy
 * by BuddyProc all end in Step, which reads the buddy, asks the parent, then stores, writes back
 * and announces the new position. UDM_SETPOS bypasses Step, so the parent is not asked. Each
 * control's state hangs on its window slot, while the buddy hooks live in one map shared by the
 * controls; SetBuddy fills it, and Unhook or the buddy's WM_DESTROY empties it.
 */
#include "platform/comctl/UpDownControl.h"

#include <map>
#include <new>
#include <optional>
#include <string>

#include "platform/api/gdi.h"
#include "platform/comctl/UpDownRange.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ControlProc.h"

namespace device {

namespace {

constexpr int StateSlot = 0;
constexpr int ExtraBytes = 4;

enum class Pressed { None, Up, Down };

struct UpDownState {
    UpDownRange range;
    // May be older than the number typed into the buddy; ReadBuddy brings it up to date before a
    // step and before UDM_GETPOS answers.
    int position = 0;
    HWND buddy = nullptr;
    Pressed pressed = Pressed::None;
    ControlLife life;
};

// Buddies whose procedure we wrapped to take the arrow keys: buddy -> (its own procedure, up-down).
// An entry outlives its up-down (upDown null, only forwarding) while someone else's procedure,
// set on the buddy after ours, still calls through ours.
struct BuddyHook {
    WNDPROC original = nullptr;
    HWND upDown = nullptr;
};
std::map<HWND, BuddyHook>& BuddyHooks() {
    static std::map<HWND, BuddyHook> hooks;
    return hooks;
}

UpDownState* StateOf(HWND upDown) { return reinterpret_cast<UpDownState*>(GetWindowLongPtrW(upDown, StateSlot)); }
DWORD StyleOf(HWND upDown) { return static_cast<DWORD>(GetWindowLongW(upDown, GWL_STYLE)); }

// Takes leading spaces, an optional minus and digits, and ignores what follows: " -12abc" gives
// -12, while "-", "+5" and an empty text give nothing.
std::optional<int> ParseNumber(const std::u16string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // 2147483647 passes and 2147483648 does not, with or without a minus.
        if (value > 0x7FFFFFFF) return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

std::u16string BuddyText(HWND buddy) {
    WCHAR text[64] = {};
    GetWindowTextW(buddy, text, 64);
    return text;
}

// A number in range typed into the buddy becomes the position; anything else leaves it.
bool ReadBuddy(HWND upDown, UpDownState& state) {
    // Without the style or a live buddy there is no text that could contradict the position, so it
    // counts as valid.
    if (!(StyleOf(upDown) & UDS_SETBUDDYINT) || !IsWindow(state.buddy)) return true;
    const std::optional<int> value = ParseNumber(BuddyText(state.buddy));
    if (!value || !InRange(state.range, *value)) return false;
    state.position = *value;
    return true;
}

void WriteBuddy(HWND upDown, const UpDownState& state) {
    if (!(StyleOf(upDown) & UDS_SETBUDDYINT) || !IsWindow(state.buddy)) return;
    const std::string digits = std::to_string(state.position);
    SetWindowTextW(state.buddy, std::u16string(digits.begin(), digits.end()).c_str());
}

void Step(HWND upDown, UpDownState& state, int arrows) {
    // The result is ignored on purpose of the flow: unusable text leaves the last position, the
    // step goes on from there, and WriteBuddy then replaces the text.
    ReadBuddy(upDown, state);
    const Wrap wrap = (StyleOf(upDown) & UDS_WRAP) ? Wrap::Yes : Wrap::No;
    const int next = StepPosition(state.range, state.position, arrows, wrap);
    HWND parent = GetParent(upDown);
    if (parent) {
        // Carries the current position and the signed change, so a step that leads from 10 to 9 is
        // announced with -1. Nothing has been stored at this point.
        NMUPDOWN change{{upDown, static_cast<UINT_PTR>(GetDlgCtrlID(upDown)), UDN_DELTAPOS}, state.position,
                        next - state.position};
        // A nonzero answer refuses the step, leaving position and buddy text without the change.
        if (SendMessageW(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change))) return;
    }
    // The parent may have destroyed the control while handling the notification. The slot is read
    // again because `state` must not be touched in that case.
    if (!StateOf(upDown)) return;
    state.position = next;
    WriteBuddy(upDown, state);
    if (parent) {
        // Only 16 bits of the position fit here: -1 travels as 65535, and the receiver has to read
        // the word as signed.
        SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), HandleValue(upDown));
    }
}

LRESULT BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = BuddyHooks().find(buddy);
    if (it == BuddyHooks().end()) return DefWindowProcW(buddy, message, wParam, lParam);
    // A copy, because a step can change the map through the parent's handlers and the erase below
    // removes the entry, while the original procedure is still needed for the final call.
    const BuddyHook hook = it->second;
    if (hook.upDown && message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        if (UpDownState* state = StateOf(hook.upDown)) {
            Step(hook.upDown, *state, wParam == VK_UP ? 1 : -1);
            return 0;
        }
    }
    if (message == WM_DESTROY) BuddyHooks().erase(buddy);
    return CallWindowProcW(hook.original, buddy, message, wParam, lParam);
}

void Unhook(HWND buddy) {
    auto it = BuddyHooks().find(buddy);
    if (it == BuddyHooks().end()) return;
    if (IsWindow(buddy) && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWL_WNDPROC)) != BuddyProc) {
        // Subclassed again after us: that procedure still calls ours, which must go on reaching the original.
        it->second.upDown = nullptr;
        return;
    }
    // Our procedure is the outermost one here, so putting the original back takes it out of the
    // chain completely.
    if (IsWindow(buddy)) SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
    BuddyHooks().erase(it);
}

// Sits at the right edge of the buddy, taking that much of its width.
void AlignToBuddy(HWND upDown, HWND buddy) {
    HWND parent = GetParent(upDown);
    RECT buddyRect;
    RECT own;
    GetWindowRect(buddy, &buddyRect);
    GetWindowRect(upDown, &own);
    POINT topLeft{buddyRect.left, buddyRect.top};
    if (parent) ScreenToClient(parent, &topLeft);
    const int width = own.right - own.left;
    // The pair together keeps the buddy's old width: a buddy of 100 and a control of 15 become 85
    // and 15. The buddy never shrinks below one pixel.
    const int buddyWidth = std::max<int>(1, buddyRect.right - buddyRect.left - width);
    const int height = buddyRect.bottom - buddyRect.top;
    SetWindowPos(buddy, nullptr, 0, 0, buddyWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(upDown, nullptr, topLeft.x + buddyWidth, topLeft.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND SetBuddy(HWND upDown, UpDownState& state, HWND buddy) {
    HWND previous = state.buddy;
    // The old buddy is released first, even if the same one is set again. A null or dead handle
    // then simply leaves the control without a buddy.
    if (previous) Unhook(previous);
    state.buddy = IsWindow(buddy) ? buddy : nullptr;
    if (!state.buddy) return previous;
    const DWORD style = StyleOf(upDown);
    if (style & UDS_ALIGNRIGHT) AlignToBuddy(upDown, state.buddy);
    if (auto known = BuddyHooks().find(state.buddy); known != BuddyHooks().end()) {
        // Still in the buddy's chain from an earlier up-down: take it over rather than wrap ourselves twice.
        if ((style & UDS_ARROWKEYS) && !known->second.upDown) known->second.upDown = upDown;
    } else if (style & UDS_ARROWKEYS) {
        auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(state.buddy, GWL_WNDPROC));
        // Recording our own procedure as the original would make BuddyProc forward to itself
        // without end.
        if (original && original != BuddyProc) {
            // The entry must exist before the procedure is swapped, since BuddyProc sends messages
            // of an unknown buddy to DefWindowProcW instead of the buddy's own procedure.
            BuddyHooks()[state.buddy] = BuddyHook{original, upDown};
            SetWindowLongPtrW(state.buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
        }
    }
    return previous;
}

void DrawArrowButton(HDC dc, const RECT& box, bool up, bool pressed, bool enabled) {
    FillRect(dc, &box, GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const int half = std::max(2, std::min<int>(box.right - box.left, box.bottom - box.top) / 3);
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Draws a triangle row by row, each two pixels wider than the last. A box 15 wide and 10 high
    // gives half = 3, so the rows are 1, 3 and 5 pixels wide, starting from the tip.
    for (int row = 0; row < half; ++row) {
        const int y = up ? cy - half / 2 + row : cy + half / 2 - row;
        RECT line{cx - row, y, cx + row + 1, y + 1};
        FillRect(dc, &line, ink);
    }
}

void HalvesOf(HWND upDown, RECT& upper, RECT& lower) {
    RECT client;
    GetClientRect(upDown, &client);
    upper = client;
    lower = client;
    // Painting and hit testing share this split, so the half drawn as pressed is the one that was
    // hit. A height of 21 gives rows 0 to 9 above and 10 to 20 below.
    upper.bottom = lower.top = (client.top + client.bottom) / 2;
}

void Paint(HWND upDown, const UpDownState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(upDown, &paint);
    if (!dc) return;
    RECT upper;
    RECT lower;
    HalvesOf(upDown, upper, lower);
    const bool enabled = !(StyleOf(upDown) & WS_DISABLED);
    DrawArrowButton(dc, upper, true, state.pressed == Pressed::Up, enabled);
    DrawArrowButton(dc, lower, false, state.pressed == Pressed::Down, enabled);
    EndPaint(upDown, &paint);
}

LRESULT OnButtonDown(HWND upDown, UpDownState& state, LPARAM lParam) {
    RECT upper;
    RECT lower;
    HalvesOf(upDown, upper, lower);
    const int y = GET_Y_LPARAM(lParam);
    state.pressed = y < upper.bottom ? Pressed::Up : Pressed::Down;
    InvalidateRect(upDown, nullptr, TRUE);
    // Capture brings the button-up here even if the stylus is lifted outside the control;
    // otherwise the half could stay drawn as pressed.
    SetCapture(upDown);
    // Comes last because the parent's handlers may destroy the control during the step; nothing
    // after it uses the state.
    Step(upDown, state, state.pressed == Pressed::Up ? 1 : -1);
    return 0;
}

LRESULT OnButtonUp(HWND upDown, UpDownState& state) {
    state.pressed = Pressed::None;
    InvalidateRect(upDown, nullptr, TRUE);
    if (GetCapture() == upDown) ReleaseCapture();
    return 0;
}

LRESULT Dispatch(HWND upDown, UpDownState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The position is not adjusted to the new range. Set the range before the position,
        // because UDM_SETPOS clamps to the range in force at that moment.
        case UDM_SETRANGE: state.range = DecodeRange(lParam); return 0;
        case UDM_GETRANGE: return EncodeRange(state.range);
        case UDM_SETPOS: {
            const int previous = state.position;
            // The low word is read as signed, so 0xFFFF means -1 before the clamping.
            state.position = ClampToRange(state.range, static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam))));
            WriteBuddy(upDown, state);
            return static_cast<WORD>(previous);
        }
        case UDM_GETPOS: {
            const bool valid = ReadBuddy(upDown, state);
            // The high word is 1 when the buddy's text is no number in range; the low word then
            // still holds the last position, for example 0x00010005 for position 5.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.position), valid ? 0 : 1));
        }
        case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(upDown, state, reinterpret_cast<HWND>(wParam)));
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddy);
        case WM_PAINT: Paint(upDown, state); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: return OnButtonDown(upDown, state, lParam);
        case WM_LBUTTONUP: return OnButtonUp(upDown, state);
        // Capture can go to another window before any button-up arrives, so the pressed look is
        // dropped here too.
        case WM_CAPTURECHANGED:
            state.pressed = Pressed::None;
            InvalidateRect(upDown, nullptr, TRUE);
            return 0;
        case WM_KEYDOWN:
            if ((StyleOf(upDown) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
                Step(upDown, state, wParam == VK_UP ? 1 : -1);
            }
            return 0;
        case WM_ENABLE: InvalidateRect(upDown, nullptr, TRUE); return 0;
        // Inside a dialog this keeps the arrow keys for the control; the dialog would otherwise
        // use them to move the focus.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        default: return DefWindowProcW(upDown, message, wParam, lParam);
    }
}

struct UpDownTraits : ControlTraits<UpDownState> {
    // Qualified because the plain name would mean this member itself; the call to Dispatch below
    // is qualified for the same reason.
    static constexpr int StateSlot = device::StateSlot;
    static LRESULT OnCreate(HWND upDown, const CREATESTRUCTW&) {
        UpDownState* state = AttachControlState<UpDownTraits>(upDown);
        // Answering WM_CREATE with -1 makes the window's creation fail, so no control goes on
        // without its state.
        if (!state) return -1;
        // The control made just before it is its buddy; siblings are kept in painting order with
        // the newest in front, so that is the next one behind it.
        if (StyleOf(upDown) & UDS_AUTOBUDDY) SetBuddy(upDown, *state, GetWindow(upDown, GW_HWNDNEXT));
        return 0;
    }
    static LRESULT Dispatch(HWND upDown, UpDownState& state, UINT message, WPARAM wParam, LPARAM lParam) {
        return device::Dispatch(upDown, state, message, wParam, lParam);
    }
    static void OnDestroy(HWND, UpDownState& state) {
        // Without this the buddy's hook would keep the handle of a destroyed control.
        if (state.buddy) Unhook(state.buddy);
    }
};

}  // namespace

bool RegisterUpDownClass() {
    return EnsureSystemClass(UPDOWN_CLASSW, ControlProc<UpDownTraits>, ExtraBytes);
}

}  // namespace device
