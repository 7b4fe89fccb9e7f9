// The device's record of one window and the table that owns every record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/api/user.h"
#include "platform/kernel/HandleValues.h"
#include "platform/user/WindowClass.h"

namespace device {

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    Window* parent = nullptr;         // set for child windows only
    Window* owner = nullptr;          // set for top-level windows only
    std::vector<Window*> children;    // back to front
    RECT rect{};                      // outer rectangle, in the parent's client coordinates (screen for top-level)
    UINT_PTR id = 0;                  // child id, or the menu handle of a top-level window
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;            // GWL_USERDATA
    // The class's extra bytes: one pointer-sized slot per index written, in index order. A flat list,
    // as a window has one or two and a control reads its state from the first on every message.
    std::vector<std::pair<int, LONG_PTR>> extra;
    bool destroying = false;          // DestroyWindow has begun: it is hidden and cannot be activated
    bool destroyMessageSent = false;  // past WM_DESTROY: nothing but the destroy messages reaches it
    bool created = false;             // the create message has returned
    bool redrawOff = false;           // WM_SETREDRAW FALSE: not painted until it is turned back on

    // Painting state: the update rectangle in client coordinates (empty when valid).
    RECT invalid{};
    bool eraseNeeded = false;
    bool frameNeeded = false;
    bool paintValidated = false;      // BeginPaint or ValidateRect ran during the current paint message
};

// Every message looks its window up, often more than once: the few windows used last answer inline,
// without hashing. Handle values are never reused and a record leaves the cache before it is freed,
// so a slot is never stale; a free slot holds value 0, which is also what a null handle strips to.
struct RecentWindows {
    static constexpr std::size_t Size = 4;
    std::uintptr_t values[Size] = {};
    Window* windows[Size] = {};
    std::size_t next = 0;  // the slot the next miss replaces
};
extern constinit RecentWindows recentWindows;

// Where the slot of an extra-bytes index is in a window's list, or would go. A walk from the front:
// the list is one or two long, and a control's state, read on every message, is the first.
template <typename WindowRecord>
auto ExtraSlot(WindowRecord& window, int index) {
    auto it = window.extra.begin();
    while (it != window.extra.end() && it->first < index) ++it;
    return it;
}

// The word at an index the window's class has: 0 until it is written.
inline LONG_PTR ExtraWord(const Window& window, int index) {
    auto it = ExtraSlot(window, index);
    return it != window.extra.end() && it->first == index ? it->second : 0;
}

// The look-up behind a miss; remembers what it finds.
Window* FindWindowRecordInTable(std::uintptr_t value);

inline Window* FindWindowRecord(HWND handle) {
    const std::uintptr_t value = StripHandleFlag(HandleValue(handle));
    for (std::size_t i = 0; i < RecentWindows::Size; ++i) {
        if (recentWindows.values[i] == value) return recentWindows.windows[i];
    }
    return FindWindowRecordInTable(value);
}

// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none: the usual first step of a call.
inline Window* FindWindowOrFail(HWND handle) {
    Window* w = FindWindowRecord(handle);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Window& AddWindowRecord(std::unique_ptr<Window> window);
void RemoveWindowRecord(Window& window);
// The window and all its descendants, deepest first.
void RemoveWindowTree(Window& window);

// Top-level windows, back to front (the last is in front).
std::vector<Window*>& TopLevelWindows();
// The list a window lives in: its parent's children, or the top-level list.
std::vector<Window*>& SiblingList(Window& window);
void RaiseInSiblings(Window& window);

// Every window, back to front in painting order: each window before its children.
std::vector<Window*> WindowsBackToFront();

bool IsTopLevel(const Window& window);
Window& TopLevelOf(Window& window);
bool IsDescendantOf(const Window& window, const Window& ancestor);
bool IsOwnedBy(const Window& window, const Window& owner);
bool IsShownOnScreen(const Window& window);
bool IsEnabledForInput(const Window& window);

// Geometry. "Client" rectangles exclude the border the window's style gives it.
int FrameWidth(const Window& window);
RECT WindowScreenRect(const Window& window);
RECT ClientScreenRect(const Window& window);
POINT ClientOrigin(const Window& window);
RECT LocalClientRect(const Window& window);
// The client area on screen, clipped by every ancestor's client area.
RECT VisibleClientClip(const Window& window);
RECT VisibleWindowClip(const Window& window);

// The deepest shown window under a screen point, front to back.
Window* HitTest(POINT screenPoint);

// Rectangles.
// The rectangle at (x, y) of that size; a size that would run past the coordinate range stops at its end.
RECT RectFromSize(int x, int y, int width, int height);
bool IsEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
RECT Offset(const RECT& r, int dx, int dy);
bool Contains(const RECT& r, POINT p);
bool Covers(const RECT& outer, const RECT& inner);

// Destroys every window, forgets the program's classes and accelerator tables, empties the queue and
// clears focus, capture and key state; the device uses it when it shuts down, tests between cases.
void ResetWindowSystem();

}  // namespace device
