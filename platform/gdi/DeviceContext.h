// Device contexts: where drawing lands (the screen or a bitmap), the origin, the clip and the
// selected objects and colours, with a stack of saved states.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/gdi/Framebuffer.h"

namespace device {

class RealizedFont;
struct PenObject;
struct BrushObject;

enum class SurfaceKind { Screen, Memory };

struct DcState {
    std::uintptr_t font = 0;
    std::uintptr_t brush = 0;
    std::uintptr_t pen = 0;
    std::uintptr_t bitmap = 0;  // memory contexts only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};  // the current position of MoveToEx and LineTo, logical
    POINT origin{0, 0};    // the viewport origin, from the context's own origin
    RECT clip{0, 0, 0, 0};  // surface coordinates
};

struct DeviceContext {
    SurfaceKind kind = SurfaceKind::Screen;
    POINT baseOrigin{0, 0};  // where the window's (0,0) lies on the surface
    DcState state;

    POINT Origin() const { return POINT{baseOrigin.x + state.origin.x, baseOrigin.y + state.origin.y}; }
    std::vector<DcState> saved;
};

// One drawing call's view of a context: the surface, its clip and origin resolved.
struct DrawTarget {
    DeviceContext* dc = nullptr;
    Framebuffer* surface = nullptr;
    RECT clip{0, 0, 0, 0};  // already within the surface
    POINT origin{0, 0};

    RECT ToSurface(const RECT& r) const {
        return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
};

HDC NewDeviceContext(SurfaceKind kind, POINT origin, const RECT& clip);
DeviceContext* FindDeviceContext(HDC dc);
bool DeleteDeviceContext(HDC dc);
// Contexts not yet released or deleted: what a leak check counts.
std::size_t DeviceContextCount();
// Replaces a deleted object's handle in every context by the stock default of its kind.
void ForgetSelectedObject(std::uintptr_t handle);

// False when dc is not a context.
bool ResolveTarget(HDC dc, DrawTarget& target);

// The selected objects, falling back to the defaults when a selection has gone away.
RealizedFont& SelectedFont(const DeviceContext& dc);
const PenObject& SelectedPen(const DeviceContext& dc);
const BrushObject& SelectedBrush(const DeviceContext& dc);

}  // namespace device
