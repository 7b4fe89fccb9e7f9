/*
 * Keeps the one owning table of windows, keyed by handle value, and answers questions about their
 * stacking, ancestry and geometry. Records owns each Window, while the top-level list and the
 * `children` lists hold plain pointers ordered back to front, so the last entry is the one nearest
 * the viewer. Drawing order walks these lists forwards and hit testing walks them backwards.
 * Screen positions are not stored: they are worked out from `rect` by climbing the parents at each
 * call. A small ring of recent lookups shares the table's pointers and must be cleared whenever a
 * record goes.
 */
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/api/kernel.h"
#include "platform/kernel/HandleValues.h"
#include "platform/user/Window.h"

namespace device {

namespace {

std::unordered_map<std::uintptr_t, std::unique_ptr<Window>>& Records() {
    static std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> records;
    return records;
}

// A parent comes before its children, so painting in this order puts children over their parent.
void AppendBackToFront(Window& window, std::vector<Window*>& out) {
    out.push_back(&window);
    for (Window* child : window.children) AppendBackToFront(*child, out);
}

// Children are tried only when the point is in the client area, so a child reaching over the frame
// is not hit there. A hidden window hides its whole subtree, and a point on the frame belongs to
// the window itself.
Window* HitTestIn(Window& window, POINT p) {
    if (!(window.style & WS_VISIBLE) || !Contains(WindowScreenRect(window), p)) return nullptr;
    if (Contains(ClientScreenRect(window), p)) {
        for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
            if (Window* hit = HitTestIn(**it, p)) return hit;
        }
    }
    return &window;
}

}  // namespace

constinit RecentWindows recentWindows;

// Zero is never looked up, because it also marks a free slot in the ring. Each successful lookup
// overwrites the oldest slot, so one window can fill several slots.
Window* FindWindowRecordInTable(std::uintptr_t value) {
    if (value == 0) return nullptr;
    auto it = Records().find(value);
    if (it == Records().end()) return nullptr;
    recentWindows.values[recentWindows.next] = value;
    recentWindows.windows[recentWindows.next] = it->second.get();
    recentWindows.next = (recentWindows.next + 1) % RecentWindows::Size;
    return it->second.get();
}

// The record is reachable by handle at once but is in no sibling list yet, so hit tests and
// drawing order do not see it until it is linked.
Window& AddWindowRecord(std::unique_ptr<Window> window) {
    window->handle = HandleFromValue<HWND>(NewHandleValue());
    Window& added = *window;
    Records()[HandleValue(added.handle)] = std::move(window);
    return added;
}

// Call this while `parent` is still valid, since it selects the list to unlink from. Windows owned
// by this one stay alive with no owner.
void RemoveWindowRecord(Window& window) {
    auto& siblings = SiblingList(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
    for (auto& [value, other] : Records()) {
        if (other->owner == &window) other->owner = nullptr;
    }
    // The value is read first because the erase at the end destroys the window. The loop does not
    // stop at the first match, as the ring may hold duplicates.
    const std::uintptr_t value = HandleValue(window.handle);
    for (std::size_t i = 0; i < RecentWindows::Size; ++i) {
        if (recentWindows.values[i] == value) {
            recentWindows.values[i] = 0;
            recentWindows.windows[i] = nullptr;
        }
    }
    Records().erase(value);
}

std::vector<Window*>& TopLevelWindows() {
    static std::vector<Window*> windows;
    return windows;
}

std::vector<Window*>& SiblingList(Window& window) {
    return window.parent ? window.parent->children : TopLevelWindows();
}

// With back-to-front order A, B, T and T topmost, raising A gives B, A, T. Children and topmost
// windows go to the very end. A window missing from its list is not added.
void RaiseInSiblings(Window& window) {
    auto& siblings = SiblingList(window);
    auto it = std::find(siblings.begin(), siblings.end(), &window);
    if (it == siblings.end()) return;
    siblings.erase(it);
    if (!IsTopLevel(window) || (window.exStyle & WS_EX_TOPMOST)) {
        siblings.push_back(&window);
        return;
    }
    // Topmost windows stay above every other top-level window.
    auto firstTopmost = std::find_if(siblings.begin(), siblings.end(),
                                     [](const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; });
    siblings.insert(firstTopmost, &window);
}

std::vector<Window*> WindowsBackToFront() {
    std::vector<Window*> out;
    for (Window* top : TopLevelWindows()) AppendBackToFront(*top, out);
    return out;
}

bool IsTopLevel(const Window& window) { return window.parent == nullptr; }

Window& TopLevelOf(Window& window) {
    Window* w = &window;
    while (w->parent) w = w->parent;
    return *w;
}

// A window counts as its own descendant here, whereas IsOwnedBy starts at the owner and does not
// count the window itself.
bool IsDescendantOf(const Window& window, const Window& ancestor) {
    for (const Window* w = &window; w; w = w->parent) {
        if (w == &ancestor) return true;
    }
    return false;
}

bool IsOwnedBy(const Window& window, const Window& owner) {
    for (const Window* w = window.owner; w; w = w->owner) {
        if (w == &owner) return true;
    }
    return false;
}

bool IsShownOnScreen(const Window& window) {
    for (const Window* w = &window; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE) || w->destroying) return false;
    }
    return true;
}

bool IsEnabledForInput(const Window& window) {
    for (const Window* w = &window; w; w = w->parent) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

// Border and dialog frame together still add one pixel, so the widest frame is 3.
int FrameWidth(const Window& window) {
    int width = 0;
    if (window.style & (WS_BORDER | WS_DLGFRAME)) width += 1;
    if (window.exStyle & WS_EX_CLIENTEDGE) width += 2;
    return width;
}

// A child's `rect` is relative to its parent's client origin. With a parent at 10,20 and a 3 pixel
// frame, a child at 5,5 lands at 18,28. ClientOrigin calls back here for the parent, so the
// recursion ends at the top-level window.
RECT WindowScreenRect(const Window& window) {
    if (!window.parent) return window.rect;
    POINT origin = ClientOrigin(*window.parent);
    return Offset(window.rect, origin.x, origin.y);
}

RECT ClientScreenRect(const Window& window) {
    RECT r = WindowScreenRect(window);
    int f = FrameWidth(window);
    RECT client{r.left + f, r.top + f, r.right - f, r.bottom - f};
    // A window thinner than its two frames gets an empty client area, not an inverted one.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

POINT ClientOrigin(const Window& window) {
    RECT r = ClientScreenRect(window);
    return POINT{r.left, r.top};
}

// The size alone does not depend on where the ancestors stand, so no walk up the parents.
RECT LocalClientRect(const Window& window) {
    const int frames = 2 * FrameWidth(window);
    const long long width = static_cast<long long>(window.rect.right) - window.rect.left - frames;
    const long long height = static_cast<long long>(window.rect.bottom) - window.rect.top - frames;
    return RECT{0, 0, static_cast<LONG>(std::max(0LL, width)), static_cast<LONG>(std::max(0LL, height))};
}

// Only ancestors clip; siblings lying on top are not subtracted. Once an intersection is empty it
// stays empty.
RECT VisibleClientClip(const Window& window) {
    RECT clip = ClientScreenRect(window);
    for (const Window* w = window.parent; w; w = w->parent) clip = Intersect(clip, ClientScreenRect(*w));
    return clip;
}

RECT VisibleWindowClip(const Window& window) {
    RECT clip = WindowScreenRect(window);
    for (const Window* w = window.parent; w; w = w->parent) clip = Intersect(clip, ClientScreenRect(*w));
    return clip;
}

Window* HitTest(POINT screenPoint) {
    auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (Window* hit = HitTestIn(**it, screenPoint)) return hit;
    }
    return nullptr;
}

// A negative length counts as 0 and the far edge stops at the LONG maximum: x 2147483600 with
// width 100 ends at 2147483647 instead of wrapping.
RECT RectFromSize(int x, int y, int width, int height) {
    auto end = [](int start, int length) {
        long long e = static_cast<long long>(start) + std::max(length, 0);
        return static_cast<LONG>(std::min<long long>(e, std::numeric_limits<LONG>::max()));
    };
    return RECT{x, y, end(x, width), end(y, height)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that merely touch, such as 0 to 10 and 10 to 20, share nothing, and every empty
// result becomes the all-zero rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{} : r;
}

// An empty rectangle is ignored, so its position cannot stretch the result.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Right and bottom edges are outside, so neighbouring rectangles never both claim a point.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Covers(const RECT& outer, const RECT& inner) {
    return IsEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                              inner.bottom <= outer.bottom);
}

}  // namespace device
