/*
 * Renders the device's window, menu, caret, launch and request state as text, read afresh through
 * the platform API on each call, with nothing kept in between. The window dump recurses from the
 * top-level windows down, while the text and selection queries first locate the document control
 * and give nullopt when there is none. Window texts, class names and menu captions are escaped, so
 * a line break inside one cannot split an output line. The list queries end each entry with a line
 * break; the single-value ones leave that to the caller.
 */
#include "platform/host/script/ScriptQueries.h"

#include <vector>

#include "platform/api/messages.h"
#include "platform/api/user.h"
#include "platform/host/Inspection.h"
#include "platform/host/script/ScriptText.h"

namespace device {

namespace {

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    // EnumWindows calls back before it returns, so the address of the local list stays valid
    // throughout; returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string RectText(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// A popup menu draws its items itself; they are listed under it as if they were its children.
void DumpPopupItems(HWND popup, int depth, std::string& out) {
    for (const PopupItemInfo& item : OpenPopupItems()) {
        // OpenPopupItems takes no window, so the items of other open popups are filtered out here.
        if (item.separator || item.window != popup) continue;
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += "MENUITEM id=" + std::to_string(item.command) + " \"" + EscapeForPrint(item.caption, '"') + "\" " +
               RectText(item.screenRect) + " visible";
        if (item.grayed) out += " grayed";
        if (item.checked) out += " checked";
        if (item.submenu) out += " submenu";
        if (item.selected) out += " selected";
        out += '\n';
    }
}

void DumpWindow(HWND window, int depth, std::string& out) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // This is the window's own style bit, not its effective visibility: a child with WS_VISIBLE
    // inside a hidden parent still prints "visible".
    const bool visible = (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_VISIBLE) != 0;
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += EscapeForPrint(ClassNameOf(window));
    // A window without a parent has no control id, so it prints id=0.
    out += " id=" + std::to_string(GetParent(window) ? GetDlgCtrlID(window) : 0);
    out += " \"" + EscapeForPrint(WindowTextOf(window), '"') + "\" ";
    out += RectText(rect);
    out += visible ? " visible" : " hidden";
    if (GetFocus() == window) out += " focus";
    out += '\n';
    if (IsPopupMenuWindow(window)) DumpPopupItems(window, depth + 1, out);
    // Children in the order they were made (bottom of the z-order first), as a template lists them.
    HWND top = GetWindow(window, GW_CHILD);
    // GW_CHILD gives the topmost child, hence the jump to the last sibling and the climb back with
    // GW_HWNDPREV.
    for (HWND child = top ? GetWindow(top, GW_HWNDLAST) : nullptr; child; child = GetWindow(child, GW_HWNDPREV)) {
        DumpWindow(child, depth + 1, out);
    }
}

}  // namespace

std::u16string WindowTextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One extra unit for the terminator: a text of 5 units gets a buffer of 6, and the resize
    // below trims it to the count really copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::u16string ClassNameOf(HWND window) {
    WCHAR name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return std::u16string(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string DumpWindows() {
    std::string out;
    for (HWND window : TopLevelWindows()) DumpWindow(window, 0, out);
    return out;
}

HWND FindControlById(HWND window, int id) {
    // A direct child wins over a deeper control with the same id; after that the search goes depth
    // first, in z-order.
    if (HWND direct = GetDlgItem(window, id)) return direct;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND found = FindControlById(child, id)) return found;
    }
    return nullptr;
}

HWND FindDocumentControl() {
    for (HWND window : TopLevelWindows()) {
        // A window with an owner, such as a dialog, may have a control with the same id, which
        // must not pass for the document.
        if (GetWindow(window, GW_OWNER)) continue;
        if (HWND control = GetDlgItem(window, DocumentControlId)) return control;
    }
    return nullptr;
}

std::optional<std::string> PrintedDocumentText() {
    HWND control = FindDocumentControl();
    if (!control) return std::nullopt;
    return EscapeForPrint(WindowTextOf(control));
}

std::optional<std::string> PrintedSelection() {
    HWND control = FindDocumentControl();
    if (!control) return std::nullopt;
    DWORD start = 0;
    DWORD end = 0;
    // The ends come back through the two pointers because the message's return value has only 16
    // bits for each. With nothing selected both are the same, as in "5 5".
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + " " + std::to_string(end);
}

std::string PrintedRequests() {
    std::string out;
    for (const std::string& request : ReceivedInstanceRequests()) out += request + "\n";
    return out;
}

std::string PrintedLaunches() {
    std::string out;
    for (const LaunchRequest& request : RecordedLaunches()) {
        // An empty verb counts as open; launches with another verb are left out.
        if (!request.verb.empty() && request.verb != u"open") continue;
        out += "open " + Utf8FromWide(request.path) + "\n";
    }
    return out;
}

}  // namespace device

namespace device {

std::string PrintedCaret() {
    const CaretInfo caret = CurrentCaret();
    if (!caret.owner) return "caret none";
    POINT at = caret.client;
    // The caret is kept in its owner's client coordinates: at 5,6 in a client area that starts at
    // 10,40 on the screen, it prints 15 46.
    ClientToScreen(caret.owner, &at);
    return std::string(caret.shown ? "caret shown " : "caret hidden ") + std::to_string(at.x) + " " +
           std::to_string(at.y);
}

}  // namespace device
