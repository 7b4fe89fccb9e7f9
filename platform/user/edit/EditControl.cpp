// Message dispatch of the edit control: one short handler per message, and the undo-step and
// notification bookkeeping around each (the rules are in EditControl.h).
#include "platform/user/edit/EditControl.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/Caret.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ControlProc.h"
#include "platform/user/edit/EditInput.h"
#include "platform/user/edit/EditMessages.h"
#include "platform/user/edit/EditOperations.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

namespace {

// Byte offset of the EditWindow pointer within the window's extra bytes. RegisterEditClass asks
// for ExtraBytes of them, so moving the slot means enlarging that size as well.
constexpr int StateSlot = 0;
constexpr int ExtraBytes = sizeof(void*);
// Private to the class: ends the program's current undo step (EditControl.h).
constexpr UINT EndProgramStepMessage = WM_USER + 0x3F0;
constexpr DWORD DoubleTapMs = 500;

struct EditExtras {
    std::uint64_t programStep = 1;  // key of the undo step the program's replacements join
    // True while a marker is waiting in the queue, so several changing messages in one command
    // post only one; the marker's own handling clears it.
    bool stepMarkerPosted = false;
    // Zero means there is no earlier tap that the next one could pair with.
    DWORD lastTapTime = 0;
    // A parent may destroy the control from inside a notification; the state then outlives the
    // window until the outermost message handled for it returns.
    int handling = 0;
    bool destroyed = false;
};

struct EditWindow final : EditState {
    EditExtras extras;
};

EditWindow* WindowStateOf(HWND window) { return reinterpret_cast<EditWindow*>(GetWindowLongPtrW(window, StateSlot)); }

// GetKeyState sets the top bit of its result while a key is down, which makes the SHORT negative.
Modifiers CurrentModifiers() {
    unsigned bits = 0;
    if (GetKeyState(VK_SHIFT) < 0) bits |= static_cast<unsigned>(Modifiers::Shift);
    if (GetKeyState(VK_CONTROL) < 0) bits |= static_cast<unsigned>(Modifiers::Control);
    return static_cast<Modifiers>(bits);
}

// The coordinates are signed: during a captured drag the point can lie left of or above the client
// area, and an unsigned reading would turn -1 into 65535.
POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Messages by which a person edits: their changes never join a program's undo step.
bool IsInput(UINT message) {
    return message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK;
}

// At the front of the queue, so the very next message the loop takes ends the step.
bool PostStepMarker(HWND window) {
    // Running out of memory is reported as false instead of thrown, as the text change has already
    // happened. Handle then leaves stepMarkerPosted false, and the next changing message tries
    // again.
    MSG marker{};
    marker.hwnd = window;
    marker.message = EndProgramStepMessage;
    marker.time = DeviceTime();
    try {
        QueuePostedMessage(marker, QueueEnd::Front);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A new key keeps later program changes from joining the finished step, and sealing closes the
// step already in the history.
void EndProgramStep(EditWindow& state) {
    ++state.extras.programStep;
    state.text.History().Seal();
}

LRESULT OnCreate(HWND window, const CREATESTRUCTW& create) {
    auto* state = new (std::nothrow) EditWindow;
    // Returning -1 from WM_CREATE makes the window's creation fail, so no window is left without a
    // state.
    if (!state) return -1;
    state->window = window;
    state->parent = create.hwndParent;
    // For a child window the menu parameter carries the control's identifier.
    state->id = static_cast<int>(HandleValue(create.hMenu));
    state->style = static_cast<DWORD>(create.style);
    state->text.SetListener(state);
    // From here on WindowStateOf and EditStateOf find the state, so this comes before the metrics
    // and the initial text are set up.
    SetWindowLongPtrW(window, StateSlot, reinterpret_cast<LONG_PTR>(state));
    UpdateFontMetrics(*state);
    // A name starting with 0xFFFF denotes a resource ordinal, not text, so it must not be measured
    // up to a terminator.
    if (create.lpszName && create.lpszName[0] && create.lpszName[0] != 0xFFFF) {
        SetWholeText(*state, create.lpszName, TerminatedLength(create.lpszName));
    }
    // The initial text does not count as an edit: the control starts unmodified, with this text as
    // the history's saved point and no change left to report.
    state->modified = false;
    state->text.History().MarkSaved();
    state->changed = false;
    return 0;
}

// Moves the flag and the history's saved point together: clearing the flag makes the present text
// the saved one, setting it leaves no saved text to return to.
LRESULT OnSetModify(EditState& state, bool modified) {
    state.modified = modified;
    if (modified)
        state.text.History().ForgetSaved();
    else
        state.text.History().MarkSaved();
    return 0;
}

LRESULT OnFocus(EditState& state, bool gained) {
    state.focused = gained;
    if (gained) TakeCaret(state);
    else if (CaretOwner() == state.window) DestroyCaret();
    InvalidateAll(state);
    Notify(state, gained ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT OnGetDlgCode(const EditState& state) {
    // DLGC_HASSETSEL lets a dialog select the whole text when the user tabs into the control. Only
    // a multi-line control claims all keys, so in a single-line one Enter and Tab still work the
    // dialog.
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (IsMultiLine(state)) code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT OnStylusDown(EditWindow& state, LPARAM lParam, WPARAM wParam, bool forcedDouble) {
    const POINT point = PointOf(lParam);
    const DWORD now = DeviceTime();
    const int slop = ScaleForDpi(4);
    // The unsigned subtraction stays right when the tick counter wraps: a tap at 0xFFFFFFF0
    // followed by one at 0x10 gives 0x20, or 32 ms. Both limits are inclusive, so a tap exactly
    // 500 ms later still pairs.
    const bool doubleTap = forcedDouble ||
                           (state.extras.lastTapTime != 0 && now - state.extras.lastTapTime <= DoubleTapMs &&
                            std::abs(point.x - state.lastTap.x) <= slop && std::abs(point.y - state.lastTap.y) <= slop);
    // A double tap clears the time, so a third quick tap starts afresh: taps in place at 1000,
    // 1300 and 1600 ms count as single, double, single. A clock reading of 0 is stored as 1,
    // because 0 stands for no tap.
    state.extras.lastTapTime = doubleTap ? 0 : (now == 0 ? 1 : now);
    state.lastTap = point;
    // This calls the overload taking a point and two flags, not this function again.
    OnStylusDown(state, point, (wParam & MK_SHIFT) != 0, doubleTap);
    return 0;
}

LRESULT Dispatch(EditWindow& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state.text.Length());
        case WM_GETTEXT: return OnGetText(state, wParam, lParam);
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            // A null pointer sets an empty text; it is tested here because its length cannot be
            // measured.
            const bool done = SetWholeText(state, text ? text : u"", text ? TerminatedLength(text) : 0);
            state.modified = false;
            state.text.History().MarkSaved();
            return done ? TRUE : FALSE;
        }
        case WM_SETFONT: return OnSetFont(state, wParam, lParam);
        case WM_GETFONT: return static_cast<LRESULT>(HandleValue(state.font));
        case WM_SETREDRAW: return OnSetRedraw(state, wParam);
        case WM_PAINT: Paint(state); return 0;
        // A nonzero result says the background is dealt with, which avoids a separate erase before
        // WM_PAINT.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: ScrollTo(state, state.firstLine, state.xOffset); InvalidateAll(state); return 0;
        case WM_SETFOCUS: return OnFocus(state, true);
        case WM_KILLFOCUS: return OnFocus(state, false);
        case WM_GETDLGCODE: return OnGetDlgCode(state);
        case WM_ENABLE:
            // The painter reads the style it keeps; a disabled control draws grey on the face colour.
            state.style = wParam ? (state.style & ~WS_DISABLED) : (state.style | WS_DISABLED);
            InvalidateAll(state);
            return 0;

        case WM_KEYDOWN: return OnEditKey(state, static_cast<WORD>(wParam), CurrentModifiers()) ? 0 : 1;
        case WM_CHAR: OnEditChar(state, static_cast<char16_t>(wParam), CurrentModifiers()); return 0;
        case WM_LBUTTONDOWN: return OnStylusDown(state, lParam, wParam, false);
        // A double click the system has already recognised counts as one whatever the time and
        // distance kept here.
        case WM_LBUTTONDBLCLK: return OnStylusDown(state, lParam, wParam, true);
        case WM_MOUSEMOVE: OnStylusMove(state, PointOf(lParam)); return 0;
        case WM_LBUTTONUP: OnStylusUp(state, PointOf(lParam)); return 0;
        // Capture can be lost without a button-up message, so the drag has to end here too.
        case WM_CAPTURECHANGED: EndStylusDrag(state); return 0;
        case WM_TIMER:
            if (wParam == AutoScrollTimerId) OnAutoScrollTimer(state);
            return 0;
        case WM_MOUSEWHEEL: OnWheel(state, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The high word is the scroll position. It passes through SHORT, so 0xFFFF arrives as
            // -1.
            OnScrollCode(state, message == WM_VSCROLL, LOWORD(wParam),
                         static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(wParam) >> 16)));
            return 0;

        case WM_CUT: CutSelection(state); return 0;
        case WM_COPY: CopySelection(state); return 0;
        case WM_PASTE: PasteClipboard(state); return 0;
        case WM_CLEAR: ClearSelection(state); return 0;
        case WM_UNDO:
        case EM_UNDO: return UndoStep(state) ? TRUE : FALSE;
        case EM_REDO: return RedoStep(state) ? TRUE : FALSE;
        case EM_CANUNDO: return state.text.History().CanUndo() ? TRUE : FALSE;
        case EM_CANREDO: return state.text.History().CanRedo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER: state.text.History().Clear(); return 0;

        case EM_GETSEL: return OnGetSel(state, wParam, lParam);
        case EM_SETSEL: return OnSetSel(state, wParam, lParam);
        case EM_REPLACESEL: return OnReplaceSel(state, wParam, lParam);
        case EM_GETTEXTRANGE: return OnGetTextRange(state, lParam);
        case EM_GETLINECOUNT: return static_cast<LRESULT>(state.text.LineCount());
        case EM_LINEINDEX: return OnLineIndex(state, wParam);
        case EM_LINELENGTH: return OnLineLength(state, wParam);
        case EM_LINEFROMCHAR: return OnLineFromChar(state, wParam);
        case EM_GETLINE: return OnGetLine(state, wParam, lParam);
        case EM_SETTABSTOPS: return OnSetTabStops(state, wParam, lParam);
        case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(state.firstLine);
        case EM_SCROLLCARET: ScrollCaretIntoView(state); return TRUE;
        case EM_LIMITTEXT: return OnLimitText(state, wParam);
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(state.limit);
        case EM_SCROLL: return OnScroll(state, wParam);
        case EM_GETMODIFY: return state.modified ? TRUE : FALSE;
        case EM_SETMODIFY: return OnSetModify(state, wParam != 0);
        case EM_SETREADONLY:
            // The style is kept twice. Only the ES_READONLY bit is copied to the window below; its
            // other bits are read back from the window, as state.style can differ there, for
            // instance in WS_DISABLED after WM_ENABLE.
            state.style = wParam ? (state.style | ES_READONLY) : (state.style & ~ES_READONLY);
            // The window's style tells others, as it does for a control created read-only.
            SetWindowLongW(state.window, GWL_STYLE, static_cast<LONG>(
                (static_cast<DWORD>(GetWindowLongW(state.window, GWL_STYLE)) & ~ES_READONLY) | (state.style & ES_READONLY)));
            InvalidateAll(state);
            return TRUE;
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = TextArea(state);
            return 0;
        case EM_LINESCROLL:
            ScrollTo(state, static_cast<std::size_t>(std::max<long long>(
                                0, static_cast<long long>(state.firstLine) + static_cast<std::int32_t>(lParam))),
                     std::max(0, state.xOffset + static_cast<std::int32_t>(wParam) * state.averageWidth));
            return TRUE;
        case EndProgramStepMessage:
            // Cleared so that the next program change posts a new marker. The marker runs through
            // Handle like other messages: its own empty group still has the old key, and the
            // message after it gets the new one.
            state.extras.stepMarkerPosted = false;
            EndProgramStep(state);
            return 0;
        default: return DefWindowProcW(state.window, message, wParam, lParam);
    }
}

// Runs one message inside the undo group and change notification bookkeeping. A message sent from
// inside another one's handling belongs to that message's group and notifications.
LRESULT Handle(EditWindow& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // Depth is zero only for a message that is not nested in another one's dispatch; that one
    // alone opens the group and sends the notifications.
    const bool outermost = state.messageDepth == 0;
    // Only the key moves on for input: sealing here would stop typed characters from coalescing.
    const bool programStep = outermost && !IsInput(message);
    UndoHistory& history = state.text.History();
    if (outermost) {
        state.changed = false;
        if (programStep) {
            // Groups with the same key form one step: two EM_REPLACESEL sent by one command both
            // open with, say, key 7, and the marker then moves the key to 8.
            history.BeginGroup(MergeRule::None, state.extras.programStep);
        } else {
            ++state.extras.programStep;
        }
    }
    ++state.messageDepth;
    LRESULT result = 0;
    try {
        result = Dispatch(state, message, wParam, lParam);
    } catch (...) {
        // Without restoring the depth, every later message would look nested and no change would
        // be notified again; the open group has to be closed for the same reason.
        --state.messageDepth;
        if (programStep) history.EndGroup();
        throw;
    }
    --state.messageDepth;
    if (programStep) history.EndGroup();
    // A nested message leaves the flag set, so the outermost one reports all the changes once.
    if (!outermost || !state.changed) return result;
    // Cleared before notifying, because the depth is back at zero: a message the parent sends from
    // its handler is an outermost one, with its own use of this flag, its own group and its own
    // notifications.
    state.changed = false;
    if (programStep && !state.extras.stepMarkerPosted && !state.extras.destroyed) {
        state.extras.stepMarkerPosted = PostStepMarker(state.window);
    }
    if (!state.extras.destroyed) Notify(state, EN_UPDATE);
    // Tested again because the parent may have destroyed the control while handling EN_UPDATE.
    if (!state.extras.destroyed) Notify(state, EN_CHANGE);
    return result;
}

// Binds the control to the shared window procedure. The device:: qualifiers are needed, since the
// plain names would mean these members themselves. Dispatch leads to Handle, so messages arriving
// this way get the undo and notification bookkeeping.
struct EditTraits : ControlTraits<EditWindow> {
    static constexpr int StateSlot = device::StateSlot;
    static LRESULT OnCreate(HWND window, const CREATESTRUCTW& create) { return device::OnCreate(window, create); }
    static LRESULT Dispatch(HWND, EditWindow& state, UINT message, WPARAM wParam, LPARAM lParam) {
        return Handle(state, message, wParam, lParam);
    }
    static void OnDestroy(HWND window, EditWindow&) {
        if (GetCapture() == window) ReleaseCapture();
    }
    // Returned by reference so that the caller can change them; Handle reads the destroyed flag
    // before it posts or notifies.
    static int& Handling(EditWindow& state) { return state.extras.handling; }
    static bool& Destroyed(EditWindow& state) { return state.extras.destroyed; }
};

}  // namespace

EditState* EditStateOf(HWND window) {
    if (!window) return nullptr;
    WCHAR name[8] = {};
    // The slot of another class's window may hold something else, so the class is checked before
    // the pointer is read. Eight units are enough: a longer name is cut to seven, and its count
    // then differs from 4.
    if (GetClassNameW(window, name, 8) != 4 || std::u16string_view(name) != EditClassName) return nullptr;
    return WindowStateOf(window);
}

void RegisterEditClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ControlProc<EditTraits>;
    windowClass.cbWndExtra = ExtraBytes;
    windowClass.lpszClassName = EditClassName;
    RegisterSystemClass(windowClass);
}

}  // namespace device
