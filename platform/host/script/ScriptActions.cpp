/*
 * Turns a parsed command into closures that look at the screen only when they run. A step that
 * aims at a control, menu or button finds it by asking the windows, checks that the point is on
 * the screen and appends raw events, or returns the reason why it cannot. No window or position
 * found in one step is kept for the next; closures hold only values from the command and look
 * everything up again, because the input in between may open, move or close windows. The steps
 * therefore have to run in order, with their events handled in between.
 */
#include "platform/host/script/ScriptActions.h"

#include <algorithm>

#include "platform/api/messages.h"
#include "platform/api/shell.h"
#include "platform/api/user.h"
#include "platform/host/Inspection.h"
#include "platform/host/script/ScriptQueries.h"
#include "platform/host/script/ScriptText.h"

namespace device {

namespace {

RawEvent KeyEvent(RawEventKind kind, WORD key, char16_t ch = 0) {
    RawEvent event{kind};
    event.key = key;
    event.ch = ch;
    return event;
}

RawEvent StylusEvent(RawEventKind kind, int x, int y) {
    RawEvent event{kind};
    event.x = x;
    event.y = y;
    return event;
}

POINT CentreOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// The screen size is asked for on each call, so a changed size counts at once. The far edges are
// outside: on a screen 240 wide, 239 is the last x that passes.
bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < GetSystemMetrics(SM_CXSCREEN) && y < GetSystemMetrics(SM_CYSCREEN);
}


// Captions as shown: a single '&' marks a mnemonic and is not drawn, "&&" draws one '&'.
std::u16string ShownCaption(const std::u16string& caption) {
    // "&Save && E&xit" becomes "Save & Exit". A single '&' at the very end is dropped too.
    std::u16string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            shown += u'&';
            ++i;
        }
    }
    return shown;
}

std::optional<std::string> TapMenuBarButton(const std::u16string& caption, std::vector<RawEvent>& events) {
    // The tests run from the whole bar down to the one button, so the error names the first thing
    // that stands in the way. A disabled button is reported and gets no tap.
    if (MenuBarButtons().empty()) return std::string("no menu bar is showing");
    const std::optional<MenuBarButtonInfo> button = FindMenuBarButton(caption);
    if (!button) return "no menu-bar button '" + Utf8FromWide(caption) + "'";
    if (!button->enabled) return "menu-bar button '" + Utf8FromWide(caption) + "' is disabled";
    const POINT at = CentreOf(button->screenRect);
    if (auto off = CheckOnScreen(at.x, at.y)) return "menu-bar button '" + Utf8FromWide(caption) + "': " + *off;
    AppendTap(events, at.x, at.y);
    return std::nullopt;
}

std::optional<std::string> TapPopupItem(const std::u16string& caption, std::vector<RawEvent>& events) {
    const std::vector<PopupItemInfo> items = OpenPopupItems();
    if (items.empty()) return "no menu is open for '" + Utf8FromWide(caption) + "'";
    // item points into items, so that vector must stay unchanged until the function returns. If
    // FindPopupItem has no answer, the captions are compared as they are drawn, so "Cut" finds
    // "Cu&t". The comparison is exact in case, separators are passed over, and among equal
    // captions the last one is taken.
    const PopupItemInfo* item = FindPopupItem(items, caption);
    if (!item) {
        for (const PopupItemInfo& candidate : items) {
            if (!candidate.separator && ShownCaption(candidate.caption) == caption) item = &candidate;
        }
    }
    if (!item) return "no menu item '" + Utf8FromWide(caption) + "'";
    if (item->grayed) return "menu item '" + Utf8FromWide(caption) + "' is grayed";
    const POINT at = CentreOf(item->screenRect);
    if (auto off = CheckOnScreen(at.x, at.y)) return "menu item '" + Utf8FromWide(caption) + "': " + *off;
    AppendTap(events, at.x, at.y);
    return std::nullopt;
}

HWND Foreground(std::string& error) {
    HWND window = GetForegroundWindow();
    // A handle alone is not enough: the window behind it may already be destroyed.
    if (!window || !IsWindow(window)) {
        error = "no window is in front";
        return nullptr;
    }
    return window;
}

// The control with that id in the foreground window, shown so that it can be tapped.
HWND ForegroundControl(int id, std::string& error) {
    HWND window = Foreground(error);
    if (!window) return nullptr;
    HWND control = FindControlById(window, id);
    if (!control) {
        error = "no control with id " + std::to_string(id) + " in the window in front";
        return nullptr;
    }
    if (!IsWindowVisible(control)) {
        error = "control " + std::to_string(id) + " is hidden";
        return nullptr;
    }
    return control;
}

// The id is looked up when the step runs, not when it is made, so it can name a control in a
// dialog that an earlier command opened. The control is sent no message from here; it is reached
// only through the stylus events at its centre.
std::vector<ScriptStep> ClickSteps(int id) {
    return {[id](std::vector<RawEvent>& events) -> std::optional<std::string> {
        std::string error;
        HWND control = ForegroundControl(id, error);
        if (!control) return error;
        RECT rect{};
        GetWindowRect(control, &rect);
        const POINT at = CentreOf(rect);
        if (auto off = CheckOnScreen(at.x, at.y)) return "control " + std::to_string(id) + ": " + *off;
        AppendTap(events, at.x, at.y);
        return std::nullopt;
    }};
}

std::vector<ScriptStep> DoneSteps() {
    return {[](std::vector<RawEvent>& events) -> std::optional<std::string> {
        // The Done button shows only while the window it closes is in front.
        if (!DoneButtonTarget()) return std::string("no dialog with a Done button is open");
        const RECT button = DoneButtonRect();
        // An empty rectangle has no pixel to tap, so it counts as a button that is not shown.
        if (button.right <= button.left || button.bottom <= button.top) return std::string("the Done button is not shown");
        const POINT at = CentreOf(button);
        if (auto off = CheckOnScreen(at.x, at.y)) return "the Done button: " + *off;
        AppendTap(events, at.x, at.y);
        return std::nullopt;
    }};
}

// Finds the combo box and its item; -1 with the reason in error when either is missing.
int ComboItem(int id, const std::u16string& text, HWND& combo, std::string& error) {
    combo = ForegroundControl(id, error);
    if (!combo) return -1;
    // The combo box messages below mean nothing to other window classes, so the class is checked
    // before any of them is sent.
    if (ClassNameOf(combo) != u"COMBOBOX") {
        error = "control " + std::to_string(id) + " is not a combo box";
        return -1;
    }
    // The start index -1 makes the search begin with the first item. The whole text has to match,
    // not just its beginning, and a negative answer means that no item does.
    const LRESULT index =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) {
        error = "combo box " + std::to_string(id) + " has no item '" + Utf8FromWide(text) + "'";
        return -1;
    }
    return static_cast<int>(index);
}

// Drop the list with a tap on the arrow, scroll the item into view if need be, then tap it.
std::vector<ScriptStep> SelectSteps(int id, const std::u16string& text) {
    std::vector<ScriptStep> steps;
    steps.push_back([id, text](std::vector<RawEvent>& events) -> std::optional<std::string> {
        std::string error;
        HWND combo = nullptr;
        if (ComboItem(id, text, combo, error) < 0) return error;
        // With the list already open, a tap on the arrow would close it, so this step does nothing
        // and the next one goes straight to the item.
        if (SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return std::nullopt;
        RECT rect{};
        GetWindowRect(combo, &rect);
        const int arrowWidth = GetSystemMetrics(SM_CXVSCROLL);
        // Aims at the middle of the arrow, which is taken to be as wide as a scroll bar: with
        // right 200 and a width of 13, x is 200 - 1 - 6 = 193. The maximum keeps x from falling
        // left of a very narrow box.
        const int x = std::max(static_cast<int>(rect.left), static_cast<int>(rect.right) - 1 - arrowWidth / 2);
        const int y = (rect.top + rect.bottom) / 2;
        if (auto off = CheckOnScreen(x, y)) return "combo box " + std::to_string(id) + ": " + *off;
        AppendTap(events, x, y);
        return std::nullopt;
    });
    // Builds the same step in two forms. The first may scroll instead of tapping; the second may
    // not, so an item that is still out of view ends in an error and not in another scroll.
    auto tapItem = [id, text](bool mayScroll) {
        return [id, text, mayScroll](std::vector<RawEvent>& events) -> std::optional<std::string> {
            std::string error;
            HWND combo = nullptr;
            const int index = ComboItem(id, text, combo, error);
            if (index < 0) return error;
            // The arrow was tapped in the step before, so by now the device has had its chance to
            // open the list.
            if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
                return "combo box " + std::to_string(id) + " did not open its list";
            }
            RECT list{};
            SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
            const int rowHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
            // Read again in each step, because a scrolled list need not begin with the wanted
            // item: near its end it may stop earlier, with the item further down.
            const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
            if (rowHeight <= 0) return "combo box " + std::to_string(id) + " shows no rows";
            // The 2 takes off a border of one pixel above and below. A list 82 high with rows of
            // 16 has 80 / 16 = 5 full rows; a row cut off at the bottom is not counted, and the
            // result is at least 1.
            const int rows = std::max(1, static_cast<int>(list.bottom - list.top - 2) / rowHeight);
            // With top 3 and 5 rows, items 3 to 7 can be tapped and the others need a scroll.
            if (index < top || index >= top + rows) {
                if (!mayScroll) return "combo box " + std::to_string(id) + " cannot show item '" + Utf8FromWide(text) + "'";
                // Scrolling the list is what a person does before tapping an item further down.
                SendMessageW(combo, CB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
                return std::nullopt;
            }
            const int x = (list.left + list.right) / 2;
            // Adds the border, the rows above the item and half a row. For list.top 100, top 3,
            // index 5 and rows of 16 this is 100 + 1 + 32 + 8 = 141, the middle of the third row.
            const int y = static_cast<int>(list.top) + 1 + (index - top) * rowHeight + rowHeight / 2;
            if (auto off = CheckOnScreen(x, y)) return "combo box " + std::to_string(id) + ": " + *off;
            AppendTap(events, x, y);
            return std::nullopt;
        };
    };
    steps.push_back(tapItem(true));
    // A step that only scrolled leaves the tap to this one; after a tap it finds the list closed.
    steps.push_back([id, text, last = tapItem(false)](std::vector<RawEvent>& events) -> std::optional<std::string> {
        std::string error;
        HWND combo = nullptr;
        if (ComboItem(id, text, combo, error) < 0) return error;
        if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return std::nullopt;
        return last(events);
    });
    return steps;
}

// Returns false when the system cannot tell the panel's state, and then leaves shown as it was.
// The size field has to be filled in before the call.
bool InputPanelShown(bool& shown) {
    SIPINFO info{};
    info.cbSize = sizeof info;
    if (!SystemParametersInfoW(SPI_GETSIPINFO, sizeof info, &info, 0)) return false;
    shown = (info.fdwFlags & SIPF_ON) != 0;
    return true;
}

std::vector<ScriptStep> SipSteps(bool raise) {
    // Points to a string literal, so the second closure can keep the pointer after this function
    // has returned.
    const char* want = raise ? "up" : "down";
    return {
        [raise](std::vector<RawEvent>& events) -> std::optional<std::string> {
            bool shown = false;
            if (!InputPanelShown(shown)) return std::string("there is no input panel");
            // A panel already in the wanted state needs no event, and the check in the next step
            // then passes as well.
            if (shown == raise) return std::nullopt;
            RawEvent toggle{RawEventKind::InputPanelToggle};
            toggle.key = raise ? InputPanelRaiseKey : InputPanelLowerKey;
            events.push_back(toggle);
            return std::nullopt;
        },
        [raise, want](std::vector<RawEvent>&) -> std::optional<std::string> {
            // Runs one wait later, once the device has handled the toggle. It adds no input and
            // only reports a panel that did not follow.
            bool shown = false;
            if (!InputPanelShown(shown) || shown != raise) return std::string("the input panel did not go ") + want;
            return std::nullopt;
        },
    };
}

}  // namespace

std::optional<std::string> CheckOnScreen(int x, int y) {
    if (OnScreen(x, y)) return std::nullopt;
    return "point " + std::to_string(x) + "," + std::to_string(y) + " is off the screen";
}

// Both events go into the same batch at the same point, so a tap has no length in time and no
// movement.
void AppendTap(std::vector<RawEvent>& events, int x, int y) {
    events.push_back(StylusEvent(RawEventKind::StylusDown, x, y));
    events.push_back(StylusEvent(RawEventKind::StylusUp, x, y));
}

// Modifiers go down before the key and come up after it in reverse order, so the key is seen with
// all of them held. For ctrl+shift+home that is control, shift and home down, then home, shift and
// control up. The typed character travels with the key's down event alone.
void AppendChord(std::vector<RawEvent>& events, const KeyChord& chord) {
    if (chord.ctrl) events.push_back(KeyEvent(RawEventKind::KeyDown, VK_CONTROL));
    if (chord.shift) events.push_back(KeyEvent(RawEventKind::KeyDown, VK_SHIFT));
    if (chord.alt) events.push_back(KeyEvent(RawEventKind::KeyDown, VK_MENU));
    events.push_back(KeyEvent(RawEventKind::KeyDown, chord.key, chord.typed));
    events.push_back(KeyEvent(RawEventKind::KeyUp, chord.key));
    if (chord.alt) events.push_back(KeyEvent(RawEventKind::KeyUp, VK_MENU));
    if (chord.shift) events.push_back(KeyEvent(RawEventKind::KeyUp, VK_SHIFT));
    if (chord.ctrl) events.push_back(KeyEvent(RawEventKind::KeyUp, VK_CONTROL));
}

// The closures copy what they need, so the steps may outlive command. The indexes into numbers and
// captions are not checked here; they rely on ParseScriptLine having refused lines with too few
// arguments.
std::vector<ScriptStep> InputSteps(const ScriptCommand& command) {
    switch (command.kind) {
        case ScriptCommandKind::Key: {
            // One chord per wait, so that a key that opens a dialog has it open for the next key.
            std::vector<ScriptStep> steps;
            for (const KeyChord& chord : command.chords) {
                steps.push_back([chord](std::vector<RawEvent>& events) -> std::optional<std::string> {
                    AppendChord(events, chord);
                    return std::nullopt;
                });
            }
            return steps;
        }
        case ScriptCommandKind::Type:
            return {[text = command.text](std::vector<RawEvent>& events) -> std::optional<std::string> {
                // One event for each UTF-16 unit, so a character outside the basic plane is sent
                // as two. They are character events without any key going down or up, and all go
                // out in a single step.
                for (char16_t unit : text) {
                    RawEvent event{RawEventKind::Char};
                    event.ch = unit;
                    events.push_back(event);
                }
                return std::nullopt;
            }};
        case ScriptCommandKind::Tap:
            return {[x = command.numbers[0], y = command.numbers[1]](std::vector<RawEvent>& events)
                        -> std::optional<std::string> {
                if (auto off = CheckOnScreen(x, y)) return off;
                AppendTap(events, x, y);
                return std::nullopt;
            }};
        case ScriptCommandKind::Drag:
            return {[n = command.numbers](std::vector<RawEvent>& events) -> std::optional<std::string> {
                // Both ends are tested before anything is appended, so a refused drag never leaves
                // the stylus down. The path is one single move from the first point to the second.
                if (auto off = CheckOnScreen(n[0], n[1])) return off;
                if (auto off = CheckOnScreen(n[2], n[3])) return off;
                events.push_back(StylusEvent(RawEventKind::StylusDown, n[0], n[1]));
                events.push_back(StylusEvent(RawEventKind::StylusMove, n[2], n[3]));
                events.push_back(StylusEvent(RawEventKind::StylusUp, n[2], n[3]));
                return std::nullopt;
            }};
        case ScriptCommandKind::Menu: {
            std::vector<ScriptStep> steps;
            // The first caption is a button on the bar and the rest are items in open menus. Each
            // gets a step of its own, because a menu's items exist only after the tap before it:
            // "menu File Open" makes two steps.
            steps.push_back([caption = command.captions[0]](std::vector<RawEvent>& events) {
                return TapMenuBarButton(caption, events);
            });
            for (std::size_t i = 1; i < command.captions.size(); ++i) {
                steps.push_back([caption = command.captions[i]](std::vector<RawEvent>& events) {
                    return TapPopupItem(caption, events);
                });
            }
            return steps;
        }
        case ScriptCommandKind::Done: return DoneSteps();
        case ScriptCommandKind::Click: return ClickSteps(command.numbers[0]);
        case ScriptCommandKind::Select: return SelectSteps(command.numbers[0], command.text);
        case ScriptCommandKind::Sip: return SipSteps(command.raise);
        case ScriptCommandKind::Close:
            return {[](std::vector<RawEvent>& events) -> std::optional<std::string> {
                std::string error;
                // Only the error matters here; the request itself names no window.
                if (!Foreground(error)) return error;
                events.push_back(RawEvent{RawEventKind::CloseRequest});
                return std::nullopt;
            }};
        // Kinds that send no input from here, such as Sleep, Hold or the prints, give an empty
        // list.
        default: return {};
    }
}

}  // namespace device
