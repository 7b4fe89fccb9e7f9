/*
 * Records what has to be redrawn, as one update rectangle per window and one for the desktop, and
 * draws it later from back to front. The invalidation functions only note work;
 * PaintPendingWindows consumes it, desktop first, then frames directly and client areas through
 * WM_PAINT. BeginPaint takes the noted rectangle and clears it before the handler draws, so an
 * area invalidated during painting is kept for another visit. Drawing a window invalidates the
 * overlapping parts of the windows in front, which keeps the stacking right on the screen.
 */
#include "platform/user/Painting.h"

#include <cstring>

#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/kernel/DeviceOptions.h"

namespace device {

namespace {

RECT desktopInvalid{};

RECT ScreenBounds() { return RECT{0, 0, Options().screenWidth, Options().screenHeight}; }

HBRUSH Stock(int object) { return static_cast<HBRUSH>(GetStockObject(object)); }

// The top and bottom edges take the full width and the sides fit between them, so no pixel is
// filled twice: for a 100 by 50 outer rectangle and width 1, the sides cover rows 1 to 48.
void FillRing(HDC dc, const RECT& outer, int width, HBRUSH brush) {
    RECT edges[4] = {{outer.left, outer.top, outer.right, outer.top + width},
                     {outer.left, outer.bottom - width, outer.right, outer.bottom},
                     {outer.left, outer.top + width, outer.left + width, outer.bottom - width},
                     {outer.right - width, outer.top + width, outer.right, outer.bottom - width}};
    for (const RECT& edge : edges) FillRect(dc, &edge, brush);
}

void PaintFrame(Window& window) {
    window.frameNeeded = false;
    int frame = FrameWidth(window);
    if (frame == 0) return;
    RECT screen = WindowScreenRect(window);
    HDC dc = CreateScreenDC(POINT{screen.left, screen.top}, VisibleWindowClip(window));
    if (!dc) return;
    // The DC's origin is the window's screen corner, so the rings are measured from 0,0. Each one
    // drawn moves the next inward by a pixel: with both a border and a client edge, black lies at
    // 0, gray at 1 and dark gray at 2.
    RECT outer{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    if (window.style & (WS_BORDER | WS_DLGFRAME)) {
        FillRing(dc, outer, 1, Stock(BLACK_BRUSH));
        outer = RECT{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    }
    if (window.exStyle & WS_EX_CLIENTEDGE) {
        FillRing(dc, outer, 1, Stock(GRAY_BRUSH));
        outer = RECT{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
        FillRing(dc, outer, 1, Stock(DKGRAY_BRUSH));
    }
    DestroyScreenDC(dc);
}

void InvalidateScreenPart(Window& window, const RECT& screenArea) {
    RECT overlap = Intersect(screenArea, VisibleWindowClip(window));
    if (IsEmpty(overlap)) return;
    // An overlap wholly inside the client area leaves the frame flag as it was, so a frame request
    // made earlier is not lost.
    if (!Covers(ClientScreenRect(window), overlap)) window.frameNeeded = FrameWidth(window) > 0;
    POINT origin = ClientOrigin(window);
    // From screen to client coordinates: with the client origin at 10,30, an overlap of
    // 15,40,25,50 becomes 5,10,15,20. InvalidateClient then cuts off whatever lies over the frame.
    RECT local = Offset(overlap, -origin.x, -origin.y);
    InvalidateClient(window, &local, Erase::Yes);
}

void PaintDesktop() {
    RECT area = Intersect(desktopInvalid, ScreenBounds());
    desktopInvalid = RECT{};
    if (IsEmpty(area)) return;
    HDC dc = CreateScreenDC(POINT{0, 0}, area);
    if (!dc) return;
    FillRect(dc, &area, Stock(WHITE_BRUSH));
    DestroyScreenDC(dc);
    // A window may have painted since the area was exposed (UpdateWindow does, outside the pass):
    // the desktop lies behind everything, so whatever stands on it is drawn again.
    for (Window* w : WindowsBackToFront()) {
        if (IsShownOnScreen(*w)) InvalidateScreenPart(*w, area);
    }
}

// One ancestor with redraw off holds back its whole subtree, so the walk goes up to the root.
bool RedrawSuppressed(const Window& window) {
    for (const Window* w = &window; w; w = w->parent) {
        if (w->redrawOff) return true;
    }
    return false;
}

// Invalid areas of a window whose redraw is off wait until it is turned back on.
bool NeedsPaint(const Window& w) { return (!IsEmpty(w.invalid) || w.frameNeeded) && !RedrawSuppressed(w); }

}  // namespace

void InvalidateClient(Window& window, const RECT* clientRect, Erase erase) {
    if (!IsShownOnScreen(window)) return;
    RECT client = LocalClientRect(window);
    RECT area = clientRect ? Intersect(*clientRect, client) : client;
    if (IsEmpty(area)) return;
    // The area grows to a single rectangle around both parts, so a window may be asked to repaint
    // more than was invalidated.
    window.invalid = Union(window.invalid, area);
    // Erase::No does not withdraw an earlier request: one flag serves the whole update rectangle,
    // and part of it may still need its background.
    if (erase == Erase::Yes) window.eraseNeeded = true;
}

void InvalidateWhole(Window& window) {
    if (!IsShownOnScreen(window)) return;
    window.frameNeeded = FrameWidth(window) > 0;
    InvalidateClient(window, nullptr, Erase::Yes);
}

void InvalidateTree(Window& window) {
    for (Window* w : WindowsBackToFront()) {
        if (IsDescendantOf(*w, window)) InvalidateWhole(*w);
    }
}

void ExposeScreenArea(const RECT& screenArea) {
    RECT area = Intersect(screenArea, ScreenBounds());
    if (IsEmpty(area)) return;
    desktopInvalid = Union(desktopInvalid, area);
    for (Window* w : WindowsBackToFront()) {
        if (IsShownOnScreen(*w)) InvalidateScreenPart(*w, area);
    }
}

// Applies the same tests as the paint pass, so a hidden window or one with redraw off does not
// count as work that the pass would then skip.
bool HasPendingPaint() {
    if (!IsEmpty(desktopInvalid)) return true;
    for (Window* w : WindowsBackToFront()) {
        if (IsShownOnScreen(*w) && NeedsPaint(*w)) return true;
    }
    return false;
}

bool PaintPendingWindows() {
    // A paint handler that runs a message loop (a message box) must not start a pass inside this one.
    static bool inPass = false;
    if (inPass) return false;
    inPass = true;
    // The destructor lifts the guard on every way out, an exception from a window procedure
    // included; otherwise no later pass could start.
    struct PassEnd {
        ~PassEnd() { inPass = false; }
    } passEnd;
    bool painted = false;
    // A paint handler may invalidate again; later passes pick that up, a bounded number of times.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        if (!IsEmpty(desktopInvalid)) {
            PaintDesktop();
            painted = any = true;
        }
        // Handles are kept instead of pointers because a paint handler may destroy windows, this
        // one or others; each is looked up again before it is used.
        std::vector<HWND> order;
        for (Window* w : WindowsBackToFront()) order.push_back(w->handle);
        for (std::size_t i = 0; i < order.size(); ++i) {
            Window* w = FindWindowRecord(order[i]);
            if (!w || !IsShownOnScreen(*w) || !NeedsPaint(*w)) continue;
            RECT drawn = VisibleWindowClip(*w);
            if (w->frameNeeded) PaintFrame(*w);
            if (!IsEmpty(w->invalid)) {
                POINT origin = ClientOrigin(*w);
                drawn = Intersect(Offset(w->invalid, origin.x, origin.y), VisibleClientClip(*w));
                // BeginPaint, or a ValidateRect that covers the update area, sets this during the
                // message. If it is still false afterwards, the area is dropped here, since the
                // same window would otherwise be painted again in every remaining pass.
                w->paintValidated = false;
                HWND handle = w->handle;
                SendMessageW(handle, WM_PAINT, 0, 0);
                // A window that ignores the paint message is taken as painted.
                if (Window* after = FindWindowRecord(handle); after && !after->paintValidated) {
                    after->invalid = RECT{};
                    after->eraseNeeded = false;
                }
            }
            painted = any = true;
            // Whatever lies in front of the drawn area is drawn again over it.
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                if (Window* front = FindWindowRecord(order[j]); front && IsShownOnScreen(*front)) {
                    InvalidateScreenPart(*front, drawn);
                }
            }
        }
        // A pass that found nothing to draw ends the work; usually that is the second one.
        if (!any) break;
    }
    return painted;
}

void ResetPainting() { desktopInvalid = RECT{}; }

}  // namespace device

using device::FindWindowRecord;
using device::Window;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    // Without a window the rectangle is in screen coordinates and reaches the desktop and the
    // shown windows on it. Their backgrounds are erased whatever the erase argument says.
    if (window == nullptr) {
        device::ExposeScreenArea(rect ? *rect : RECT{0, 0, device::Options().screenWidth,
                                                     device::Options().screenHeight});
        return TRUE;
    }
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    device::InvalidateClient(*w, rect, erase ? device::Erase::Yes : device::Erase::No);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    // The update area is one rectangle: validating part of it keeps the whole.
    if (rect == nullptr || device::Covers(*rect, w->invalid)) {
        w->invalid = RECT{};
        w->eraseNeeded = false;
        w->paintValidated = true;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
    Window* w = FindWindowRecord(window);
    if (!w) return FALSE;
    if (rect) *rect = w->invalid;
    if (erase && w->eraseNeeded && !device::IsEmpty(w->invalid)) {
        HDC dc = GetDC(window);
        if (dc) {
            // A handler that returns 0 has not erased, so the request stays for BeginPaint to
            // repeat. The update rectangle itself is only reported here, not cleared.
            w->eraseNeeded = SendMessageW(window, WM_ERASEBKGND, HandleValue(dc), 0) == 0;
            ReleaseDC(window, dc);
        }
    }
    return device::IsEmpty(w->invalid) ? FALSE : TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = FindWindowRecord(window);
    if (!w || paint == nullptr) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::memset(paint, 0, sizeof *paint);
    // The update area and erase request are copied and cleared before WM_ERASEBKGND goes out, so
    // what that handler invalidates is not wiped afterwards.
    RECT update = w->invalid;
    bool erase = w->eraseNeeded;
    w->invalid = RECT{};
    w->eraseNeeded = false;
    w->paintValidated = true;
    POINT origin = device::ClientOrigin(*w);
    // Drawing is limited to the part that is both invalid and visible, while rcPaint reports the
    // whole update rectangle in client coordinates.
    RECT clip = device::Intersect(device::Offset(update, origin.x, origin.y), device::VisibleClientClip(*w));
    HDC dc = device::CreateScreenDC(origin, clip);
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    // TRUE in fErase tells the caller that the background is still to be drawn, because the erase
    // handler returned 0.
    if (erase && dc) paint->fErase = SendMessageW(window, WM_ERASEBKGND, HandleValue(dc), 0) ? FALSE : TRUE;
    return dc;
}

// Only the DC is given up here: the area was already validated in BeginPaint.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc) device::DestroyScreenDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window) {
    if (window == nullptr) {
        RECT screen{0, 0, device::Options().screenWidth, device::Options().screenHeight};
        return device::CreateScreenDC(POINT{0, 0}, screen);
    }
    Window* w = device::FindWindowOrFail(window);
    if (!w) return nullptr;
    // A window not on the screen gets a DC with an empty clip, so the caller need not treat it as
    // a failure.
    RECT clip = device::IsShownOnScreen(*w) ? device::VisibleClientClip(*w) : RECT{};
    return device::CreateScreenDC(device::ClientOrigin(*w), clip);
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    device::DestroyScreenDC(dc);
    return 1;
}
