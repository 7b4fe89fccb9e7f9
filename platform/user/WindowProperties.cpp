// Text, per-window words, relations and look-up of windows.
#include <algorithm>
#include <cstring>

#include "platform/api/kernel.h"
#include "platform/user/ShellHooks.h"
#include "platform/user/Window.h"

namespace device {

namespace {

bool ExtraIndexValid(const Window& w, int index) {
    // The room asked for is that of a LONG, although a slot holds a whole LONG_PTR. With a 4-byte
    // LONG, a class with 4 extra bytes accepts index 0 and can keep a pointer there, and one with
    // 8 accepts 0 to 4.
    return index >= 0 && w.windowClass && index + static_cast<int>(sizeof(LONG)) <= w.windowClass->windowExtra;
}

bool ReadWord(const Window& w, int index, LONG_PTR& value) {
    switch (index) {
        case GWL_WNDPROC: value = reinterpret_cast<LONG_PTR>(w.proc); return true;
        case GWL_HINSTANCE: value = reinterpret_cast<LONG_PTR>(w.instance); return true;
        case GWL_ID: value = static_cast<LONG_PTR>(w.id); return true;
        // Going through LONG extends the sign, so a style with its top bit set, such as WS_POPUP,
        // reads as a negative number even where LONG_PTR is wider.
        case GWL_STYLE: value = static_cast<LONG_PTR>(static_cast<LONG>(w.style)); return true;
        case GWL_EXSTYLE: value = static_cast<LONG_PTR>(static_cast<LONG>(w.exStyle)); return true;
        case GWL_USERDATA: value = w.userData; return true;
        default:
            if (!ExtraIndexValid(w, index)) return false;
            // Slots are told apart by their exact index and do not overlap as bytes would: a value
            // written at 0 cannot be seen in part at 4.
            value = ExtraWord(w, index);
            return true;
    }
}

bool WriteWord(Window& w, int index, LONG_PTR value) {
    switch (index) {
        case GWL_WNDPROC:
            // A window must keep a procedure to call, so null is refused. SetWindowLongPtrW
            // reports this in the same way as a bad index.
            if (value == 0) return false;
            w.proc = reinterpret_cast<WNDPROC>(value);
            return true;
        case GWL_HINSTANCE: w.instance = reinterpret_cast<HINSTANCE>(value); return true;
        case GWL_ID: w.id = static_cast<UINT_PTR>(value); return true;
        // Only the stored bits change. Setting or clearing WS_VISIBLE this way sends no message
        // and repaints nothing, unlike ShowWindow.
        case GWL_STYLE: w.style = static_cast<DWORD>(value); return true;
        case GWL_EXSTYLE: w.exStyle = static_cast<DWORD>(value); return true;
        case GWL_USERDATA: w.userData = value; return true;
        default:
            if (!ExtraIndexValid(w, index)) return false;
            if (auto it = ExtraSlot(w, index); it != w.extra.end() && it->first == index) {
                it->second = value;
            } else {
                // Inserting where ExtraSlot stopped keeps the list in index order, which its walk
                // depends on. With slots at 0 and 8, a first write at 4 goes between them.
                w.extra.insert(it, {index, value});
            }
            return true;
    }
}

// Looks at direct children only, from back to front, so of two with the same id the rear one is
// found.
Window* FindById(Window& parent, UINT_PTR id) {
    for (Window* child : parent.children) {
        if (child->id == id) return child;
    }
    return nullptr;
}

// Calls back for each child and then for everything below it, before the next child. A false
// answer is passed up through every level and ends the whole walk.
bool EnumDescendants(Window& parent, WNDENUMPROC callback, LPARAM param) {
    std::vector<HWND> children;
    for (Window* child : parent.children) children.push_back(child->handle);
    for (HWND child : children) {
        Window* c = FindWindowRecord(child);
        if (!c) continue;
        if (!callback(child, param)) return false;
        // The callback may have destroyed the child, or changed what lies below it, so the record
        // is looked up anew before going deeper.
        if ((c = FindWindowRecord(child)) && !EnumDescendants(*c, callback, param)) return false;
    }
    return true;
}

}  // namespace

}  // namespace device

using device::FindWindowRecord;
using device::Window;

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!device::FindWindowOrFail(window)) return FALSE;
    // The text is not stored here: the window's procedure receives it and its answer becomes the
    // result, so a control can treat its text in its own way.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int bufferLength) {
    if (!device::FindWindowOrFail(window) || buffer == nullptr || bufferLength <= 0) return 0;
    // Ending the string beforehand leaves an empty text, not old buffer contents, when the
    // procedure does not answer the message.
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(bufferLength),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
    if (!device::FindWindowOrFail(window)) return 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameW(HWND window, LPWSTR buffer, int bufferLength) {
    Window* w = device::FindWindowOrFail(window);
    if (!w || buffer == nullptr || bufferLength <= 0) return 0;
    const std::u16string& name = w->windowClass->name;
    // One place is kept for the terminator: a name of 6 characters in a buffer of 4 is cut to 3,
    // and a buffer of 1 receives just the terminator.
    int count = std::min(static_cast<int>(name.size()), bufferLength - 1);
    std::memcpy(buffer, name.data(), static_cast<std::size_t>(count) * sizeof(WCHAR));
    buffer[count] = 0;
    return count;
}

HWND GetParent(HWND window) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    // The owner stands in for a parent only with WS_POPUP. For other top-level windows the result
    // is null even if they have an owner, which GetWindow with GW_OWNER does return.
    return (w->style & WS_POPUP) && w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = device::FindWindowOrFail(child);
    Window* p = newParent ? device::FindWindowOrFail(newParent) : nullptr;
    // A parent from the window's own tree would close a loop, and the recursive walks over
    // children would not end.
    if (!w || (newParent && !p) || (p && device::IsDescendantOf(*p, *w))) return nullptr;
    // Null is also the answer for a window that was top-level before, so a null result does not by
    // itself mean failure.
    HWND old = w->parent ? w->parent->handle : nullptr;
    // The list is chosen by the current parent, so the window must leave it before the parent
    // changes.
    auto& siblings = device::SiblingList(*w);
    siblings.erase(std::find(siblings.begin(), siblings.end(), w));
    w->parent = p;
    if (p) {
        // A window has a parent or an owner, not both. The rectangle and style stay as they are,
        // so the same numbers now count from the new parent's client area.
        w->owner = nullptr;
        p->children.push_back(w);
    } else {
        device::TopLevelWindows().push_back(w);
        device::RaiseInSiblings(*w);
    }
    return old;
}

HWND GetWindow(HWND window, UINT relation) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
    // The lists run back to front, so the last element is the first in stacking order. With 1, 2,
    // 3 stored, the first is 3, the next after 2 is 1 and the one before 2 is 3.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.back()->handle;
    auto& siblings = device::SiblingList(*w);
    auto it = std::find(siblings.begin(), siblings.end(), w);
    switch (relation) {
        case GW_HWNDFIRST: return siblings.back()->handle;
        case GW_HWNDLAST: return siblings.front()->handle;
        case GW_HWNDNEXT: return it == siblings.begin() ? nullptr : (*(it - 1))->handle;
        case GW_HWNDPREV: return it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
        default: return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window) {
    Window* p = FindWindowRecord(parent);
    Window* w = FindWindowRecord(window);
    // A window does not count as its own child, hence the separate test.
    return p && w && w != p && device::IsDescendantOf(*w, *p) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* d = device::FindWindowOrFail(dialog);
    if (!d) return nullptr;
    // Ids are tried as 16-bit values first, then at full width with the sign extended. For -1 that
    // means 65535 and then a value with all bits set, so a child is found whichever way its id was
    // stored.
    Window* item = device::FindById(*d, static_cast<UINT_PTR>(static_cast<WORD>(id)));
    if (!item) item = device::FindById(*d, static_cast<UINT_PTR>(static_cast<LONG_PTR>(id)));
    return item ? item->handle : nullptr;
}

int GetDlgCtrlID(HWND window) {
    Window* w = device::FindWindowOrFail(window);
    // The id of a top-level window is its menu handle, so such a window gives 0.
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    Window* w = device::FindWindowOrFail(window);
    LONG_PTR value = 0;
    // A stored 0 and a failure return the same value, and success does not clear the last error. A
    // caller who must tell them apart has to clear it first.
    if (w && !device::ReadWord(*w, index, value)) SetLastError(ERROR_INVALID_INDEX);
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return 0;
    LONG_PTR previous = 0;
    // Reading first supplies the old value and checks the index, so nothing is written at an index
    // that cannot be read.
    if (!device::ReadWord(*w, index, previous) || !device::WriteWord(*w, index, value)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return previous;
}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
    // The value is widened with its sign and the old one is cut to a LONG. Where pointers are
    // wider than that, pointer values need the LongPtr calls.
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    std::u16string wantedClass = device::ClassNameArgument(className);
    // An atom that names no class can match nothing, so the search ends here and does not go on to
    // other processes.
    if (className != nullptr && wantedClass.empty()) return nullptr;
    auto& tops = device::TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = *it;
        if (w->destroying) continue;
        if (className != nullptr && !device::SameClassName(w->windowClass->name, wantedClass)) continue;
        // The title must match exactly, case included, and is taken from the record without asking
        // the window's procedure. A null class or title matches anything, and the frontmost match
        // wins.
        if (windowName != nullptr && w->text != windowName) continue;
        return w->handle;
    }
    // Only one editor runs per user: its window may belong to another process.
    return device::FindRemoteWindow(className, windowName);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
    Window* p = device::FindWindowOrFail(parent);
    if (!p || !callback) return FALSE;
    // The result does not tell whether the callback ended the walk early; TRUE means that it was
    // started.
    device::EnumDescendants(*p, callback, param);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
    if (!callback) return FALSE;
    // Goes from front to back, the reverse of the order EnumChildWindows uses. The handles are
    // copied because a callback may create, destroy or raise windows; those gone by their turn are
    // skipped.
    std::vector<HWND> tops;
    for (auto it = device::TopLevelWindows().rbegin(); it != device::TopLevelWindows().rend(); ++it) {
        tops.push_back((*it)->handle);
    }
    for (HWND h : tops) {
        if (FindWindowRecord(h) && !callback(h, param)) break;
    }
    return TRUE;
}
