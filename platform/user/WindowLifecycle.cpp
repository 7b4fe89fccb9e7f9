// Creating and destroying windows.
#include <algorithm>
#include <new>

#include "platform/api/kernel.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/Activation.h"
#include "platform/user/Painting.h"
#include "platform/user/Timers.h"
#include "platform/user/Window.h"

namespace device {

namespace {

// Where a top-level window goes when it asks for the default: the screen below the navigation bar.
RECT DefaultTopLevelRect() {
    // The last two values are edges, not sizes: the area ends at the screen's right and bottom.
    return RECT{0, ScaleForDpi(26), Options().screenWidth, Options().screenHeight};
}

// Marks the whole tree before the first destroy message goes out, so that a handler's
// DestroyWindow on any window in it returns at once. Owned windows are not in children and stay
// unmarked here.
void MarkDestroying(Window& window) {
    window.destroying = true;
    for (Window* child : window.children) MarkDestroying(*child);
}

// The destroy message reaches a window before its children are destroyed.
void SendDestroyMessages(Window& window) {
    window.destroyMessageSent = true;
    SendMessageW(window.handle, WM_DESTROY, 0, 0);
    // The children are noted by handle after the window's own handler has run, as handlers may
    // alter the list during the walk. Each handle is looked up again just before its turn.
    std::vector<HWND> children;
    for (Window* child : window.children) children.push_back(child->handle);
    for (HWND child : children) {
        if (Window* c = FindWindowRecord(child)) SendDestroyMessages(*c);
    }
}

}  // namespace

// The loop takes the last child until none is left, so it relies on RemoveWindowRecord taking each
// record out of its parent's list.
void RemoveWindowTree(Window& window) {
    while (!window.children.empty()) RemoveWindowTree(*window.children.back());
    KillWindowTimers(window.handle);
    RemoveWindowRecord(window);
}

}  // namespace device

using device::FindWindowRecord;
using device::Window;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Holding the shared pointer keeps the class record alive even if a create handler unregisters
    // the class.
    auto windowClass = device::LookUpWindowClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    Window* parentWindow = FindWindowRecord(parent);
    // A null parent is fine for a top-level window, but a child needs a live one. A handle that is
    // given and not found fails in both cases.
    if ((parent != nullptr && !parentWindow) || ((style & WS_CHILD) && !parentWindow)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child) {
        // The default is asked for in pairs: CW_USEDEFAULT in x also replaces y, and in width also
        // replaces height, whatever the second value was.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        RECT area = device::DefaultTopLevelRect();
        if (x == CW_USEDEFAULT) {
            x = area.left;
            y = area.top;
        }
        if (width == CW_USEDEFAULT) {
            // The default size reaches from the chosen corner to the edges of the area. On a
            // screen of 640 by 240, a window at 100, 50 gets 540 by 190.
            width = area.right - x;
            height = area.bottom - y;
        }
    }
    // A corner beyond the screen's edge makes the default size negative, and a caller may pass a
    // negative size too; both become 0.
    width = std::max(width, 0);
    height = std::max(height, 0);

    Window* added = nullptr;
    try {
        auto record = std::make_unique<Window>();
        record->windowClass = windowClass;
        record->proc = windowClass->proc;
        record->exStyle = exStyle;
        // A top-level window shows itself only after its create message.
        record->style = child ? style : (style & ~WS_VISIBLE);
        if (windowName != nullptr) record->text = windowName;
        record->rect = device::RectFromSize(x, y, width, height);
        record->id = HandleValue(menu);
        record->instance = instance;
        if (child) {
            record->parent = parentWindow;
        } else if (parentWindow) {
            // An owner is a top-level window: when the caller names a child as parent, the window
            // at the top of that child's tree becomes the owner.
            record->owner = &device::TopLevelOf(*parentWindow);
        }
        added = &device::AddWindowRecord(std::move(record));
        if (child) {
            parentWindow->children.push_back(added);
        } else {
            device::TopLevelWindows().push_back(added);
            device::RaiseInSiblings(*added);
        }
    } catch (const std::bad_alloc&) {
        // The record may already be in the table when growing a sibling list fails, and it must
        // not stay there without a place among the windows. A null pointer here means the failure
        // came before that.
        if (added) device::RemoveWindowRecord(*added);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND handle = added->handle;

    CREATESTRUCTW create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    // The handler sees the style as the caller gave it, WS_VISIBLE included, although the record
    // of a top-level window does not have that bit yet. Position and size are the ones worked out
    // above.
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // The window is already in the table and in its sibling list here, so a handler can use its
    // handle. An answer of -1 refuses the creation, and the full destruction, messages included,
    // undoes it.
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    Window* created = FindWindowRecord(handle);
    // The create handler may have destroyed its own window, or be called from within a destruction
    // that has not finished yet.
    if (!created || created->destroying) return nullptr;
    created->created = true;

    RECT client = device::LocalClientRect(*created);
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right),
                                                           static_cast<WORD>(client.bottom)));
    SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(created->rect.left + device::FrameWidth(*created)),
                                                static_cast<WORD>(created->rect.top + device::FrameWidth(*created))));
    if (!(created = FindWindowRecord(handle))) return nullptr;
    if (child) {
        // A child has had its WS_VISIBLE bit since its record was made and gets no show message
        // here, only a first painting.
        device::InvalidateWhole(*created);
    } else if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return FindWindowRecord(handle) ? handle : nullptr;
}

// The window is first hidden and stripped of activation and input, then its tree is told, then its
// owned windows go, and the records are removed last. Handlers run in between, so the record is
// looked up by handle after them. A window that vanishes on the way counts as success.
BOOL DestroyWindow(HWND window) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    // A second call, such as one from the window's own WM_DESTROY handler, ends here. The outer
    // call finishes the work.
    if (w->destroying) return FALSE;
    HWND handle = w->handle;
    // The area is measured while the window still counts as visible; it is what must be repainted
    // once the window is gone.
    RECT area = device::IsShownOnScreen(*w) ? device::VisibleWindowClip(*w) : RECT{};
    w->style &= ~WS_VISIBLE;
    // From here on nothing activates the window again, not even the hand-over from its owned windows.
    w->destroying = true;
    device::ExposeScreenArea(area);

    if (device::IsTopLevel(*w) && device::ActiveWindowRecord() == w) {
        device::ActivateWindow(device::NextActivationCandidate(*w), device::Activation::Active);
    }
    if (!(w = FindWindowRecord(handle))) return TRUE;
    // The focus window still hears that it loses the focus, then the tree is marked and told.
    device::ReleaseInputFrom(*w);
    device::MarkDestroying(*w);
    device::SendDestroyMessages(*w);

    // Owned windows go with their owner, after its destroy message: a window's destroy handler may
    // still use the windows it owns (its menu bar, say) and destroy them itself.
    std::vector<HWND> owned;
    for (Window* top : device::TopLevelWindows()) {
        // The owner is compared by handle, as the messages just sent may have removed the record w
        // points to.
        if (top->owner && top->owner->handle == handle) owned.push_back(top->handle);
    }
    // Each owned window goes through the full sequence and takes the windows it owns along. One
    // that a handler has destroyed meanwhile is not found and is passed over.
    for (HWND o : owned) DestroyWindow(o);
    if ((w = FindWindowRecord(handle))) device::RemoveWindowTree(*w);
    return TRUE;
}

BOOL IsWindow(HWND window) { return FindWindowRecord(window) ? TRUE : FALSE; }
