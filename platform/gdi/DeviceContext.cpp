/*
 * Keeps every device context in one table keyed by handle value, and turns a handle into something
 * that can be drawn on. A context holds handles of its selected objects, not pointers, so each use
 * looks them up again and falls back to a stock object when one is gone. Drawing calls go through
 * ResolveTarget, which picks the surface and combines clip and origin for that one call.
 */
#include "platform/gdi/DeviceContext.h"

#include <unordered_map>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/kernel/HandleValues.h"

namespace device {
namespace {

// Allocated once and never freed, so it can still be used while static objects are destroyed at
// exit. Growing an unordered_map doesn't move its elements, so a DeviceContext pointer stays good
// until that context is erased.
std::unordered_map<std::uintptr_t, DeviceContext>& Contexts() {
    static auto* contexts = new std::unordered_map<std::uintptr_t, DeviceContext>;
    return *contexts;
}

}  // namespace

HDC NewDeviceContext(SurfaceKind kind, POINT origin, const RECT& clip) {
    GdiObjects& objects = GdiObjects::Instance();
    DeviceContext dc;
    dc.kind = kind;
    dc.state.font = objects.SystemFont();
    dc.state.brush = objects.Stock(WHITE_BRUSH);
    dc.state.pen = objects.Stock(BLACK_PEN);
    // Only a memory context draws on a bitmap; 0 marks a screen context as having none.
    dc.state.bitmap = kind == SurfaceKind::Memory ? objects.DefaultBitmap() : 0;
    dc.baseOrigin = origin;
    dc.state.clip = clip;
    const std::uintptr_t handle = NewHandleValue();
    Contexts().emplace(handle, std::move(dc));
    return HandleFromValue<HDC>(handle);
}

DeviceContext* FindDeviceContext(HDC dc) {
    const auto it = Contexts().find(StripHandleFlag(HandleValue(dc)));
    return it == Contexts().end() ? nullptr : &it->second;
}

bool DeleteDeviceContext(HDC dc) { return Contexts().erase(StripHandleFlag(HandleValue(dc))) != 0; }

std::size_t DeviceContextCount() { return Contexts().size(); }

// Saved states are cleared as well as the current one, or RestoreDC would bring the deleted handle
// back.
void ForgetSelectedObject(std::uintptr_t handle) {
    GdiObjects& objects = GdiObjects::Instance();
    const auto forget = [&](DcState& state) {
        if (state.font == handle) state.font = objects.SystemFont();
        if (state.brush == handle) state.brush = objects.Stock(WHITE_BRUSH);
        if (state.pen == handle) state.pen = objects.Stock(BLACK_PEN);
        if (state.bitmap == handle) state.bitmap = objects.DefaultBitmap();
    };
    for (auto& entry : Contexts()) {
        forget(entry.second.state);
        for (DcState& saved : entry.second.saved) forget(saved);
    }
}

// The pointers put in target last only as long as the context and its bitmap do, so a target
// should not be kept beyond the drawing call.
bool ResolveTarget(HDC handle, DrawTarget& target) {
    DeviceContext* dc = FindDeviceContext(handle);
    if (!dc) return false;
    target.dc = dc;
    if (dc->kind == SurfaceKind::Screen) {
        target.surface = &Screen();
        MarkScreenDrawn();
    } else {
        GdiObjects& objects = GdiObjects::Instance();
        auto* bitmap = objects.FindAs<BitmapObject>(dc->state.bitmap);
        // If the selected bitmap can't be found, drawing lands on the default one, which must
        // exist.
        if (!bitmap) bitmap = objects.FindAs<BitmapObject>(objects.DefaultBitmap());
        target.surface = &bitmap->image.pixels;
    }
    // After this cut the clip lies within the surface, and callers such as BitBlt rely on it when
    // they index rows directly.
    target.clip = IntersectArea(dc->state.clip, SurfaceBounds(*target.surface));
    target.origin = dc->Origin();
    return true;
}

const PenObject& SelectedPen(const DeviceContext& dc) {
    GdiObjects& objects = GdiObjects::Instance();
    if (const auto* pen = objects.FindAs<PenObject>(dc.state.pen)) return *pen;
    return *objects.FindAs<PenObject>(objects.Stock(BLACK_PEN));
}

const BrushObject& SelectedBrush(const DeviceContext& dc) {
    GdiObjects& objects = GdiObjects::Instance();
    if (const auto* brush = objects.FindAs<BrushObject>(dc.state.brush)) return *brush;
    return *objects.FindAs<BrushObject>(objects.Stock(WHITE_BRUSH));
}

HDC CreateScreenDC(POINT originOnScreen, const RECT& clipOnScreen) {
    return NewDeviceContext(SurfaceKind::Screen, originOnScreen, clipOnScreen);
}

// Does nothing for a memory context or an unknown handle.
void DestroyScreenDC(HDC dc) {
    if (const DeviceContext* context = FindDeviceContext(dc); context && context->kind == SurfaceKind::Screen)
        DeleteDeviceContext(dc);
}

}  // namespace device
