#include "platform/user/dialogs/DialogNavigation.h"

#include <algorithm>

namespace device {

namespace {

// The dialog's direct children in template (creation) order.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        controls.push_back(child);
    // GW_CHILD starts at the front of the painting order, which is the last one created.
    std::reverse(controls.begin(), controls.end());
    return controls;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// The control's own state: a dialog still hidden during its initialisation has focusable controls.
bool CanTakeFocus(HWND control) {
    const DWORD style = StyleOf(control);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Steps from `from` (or from before the start, when it is not among them) through `items`,
// wrapping, to the first that `accept` takes; the start itself comes last.
template <typename Accept>
HWND Step(const std::vector<HWND>& items, HWND from, bool backwards, Accept accept) {
    if (items.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(items.size());
    auto found = std::find(items.begin(), items.end(), from);
    std::ptrdiff_t start = found == items.end() ? (backwards ? n : -1) : found - items.begin();
    for (std::ptrdiff_t i = 1; i <= n; ++i) {
        std::ptrdiff_t index = backwards ? start - i : start + i;
        index = ((index % n) + n) % n;
        if (accept(items[static_cast<std::size_t>(index)])) return items[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

}  // namespace

std::vector<HWND> DialogGroupOf(HWND control) {
    HWND dialog = GetParent(control);
    if (!dialog || !IsChild(dialog, control)) return {control};
    std::vector<HWND> controls = Controls(dialog);
    auto at = std::find(controls.begin(), controls.end(), control);
    if (at == controls.end()) return {control};
    auto first = at;
    while (first != controls.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != controls.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

void FocusDialogControl(HWND control) {
    if (!control) return;
    SetFocus(control);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

}  // namespace device

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog) || (control && !IsChild(dialog, control))) return nullptr;
    HWND next = device::Step(device::Controls(dialog), control, previous != FALSE, [](HWND item) {
        return (device::StyleOf(item) & WS_TABSTOP) && device::CanTakeFocus(item);
    });
    return next ? next : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog) || !control || !IsChild(dialog, control)) return nullptr;
    HWND next = device::Step(device::DialogGroupOf(control), control, previous != FALSE, device::CanTakeFocus);
    return next ? next : control;
}
