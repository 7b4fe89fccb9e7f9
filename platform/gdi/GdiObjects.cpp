/*
 * Owns the drawing objects in one table and gives callers handle numbers for them. The constructor
 * fills in the stock objects, whose handles are also noted in a set so that removal refuses them
 * and the live count leaves them out. Lookups strip the handle flag first, so a flagged handle and
 * a plain one reach the same object.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/kernel/HandleValues.h"

namespace device {

GdiObjects& GdiObjects::Instance() {
    // Never destroyed: contexts and fonts may still be used by other objects' destructors at exit.
    static GdiObjects* instance = new GdiObjects;
    return *instance;
}

GdiObjects::GdiObjects() {
    const auto brush = [this](int index, COLORREF color, bool hollow) {
        stock[index] = AddStock(BrushObject{color, hollow});
    };
    brush(WHITE_BRUSH, RGB(255, 255, 255), false);
    brush(LTGRAY_BRUSH, RGB(192, 192, 192), false);
    brush(GRAY_BRUSH, RGB(128, 128, 128), false);
    brush(DKGRAY_BRUSH, RGB(64, 64, 64), false);
    brush(BLACK_BRUSH, RGB(0, 0, 0), false);
    brush(NULL_BRUSH, 0, true);
    stock[WHITE_PEN] = AddStock(PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
    stock[BLACK_PEN] = AddStock(PenObject{PS_SOLID, 1, RGB(0, 0, 0)});
    stock[NULL_PEN] = AddStock(PenObject{PS_NULL, 1, 0});
    // The system font: the device's choice of size in the default sans-serif face.
    FontObject system;
    system.record.lfWeight = FW_NORMAL;
    system.record.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    stock[SYSTEM_FONT] = AddStock(std::move(system));
    BitmapObject one;
    one.image.pixels.Resize(1, 1);
    defaultBitmap = AddStock(std::move(one));
}

std::uintptr_t GdiObjects::Add(GdiObject object) {
    const std::uintptr_t handle = NewHandleValue();
    objects.emplace(handle, std::move(object));
    return handle;
}

std::uintptr_t GdiObjects::AddStock(GdiObject object) {
    const std::uintptr_t handle = Add(std::move(object));
    stockHandles.insert(handle);
    return handle;
}

// The pointer stays valid while other objects are added, since the map doesn't move its elements
// when it grows; removing this object ends it.
GdiObject* GdiObjects::Find(std::uintptr_t handle) {
    const auto it = objects.find(StripHandleFlag(handle));
    return it == objects.end() ? nullptr : &it->second;
}

bool GdiObjects::IsStock(std::uintptr_t handle) const { return stockHandles.count(StripHandleFlag(handle)) != 0; }

bool GdiObjects::Remove(std::uintptr_t handle) {
    // Stock handles are shared by all who ask for them, so a delete request leaves them in place.
    if (IsStock(handle)) return false;
    return objects.erase(StripHandleFlag(handle)) != 0;
}

std::uintptr_t GdiObjects::Stock(int index) {
    const auto it = stock.find(index);
    return it == stock.end() ? 0 : it->second;
}

std::uintptr_t GdiObjects::DefaultBitmap() { return defaultBitmap; }

// Made on first request and then reused, so an index keeps one handle. Being stock, the brush
// survives Remove. An unknown index stores nothing.
std::uintptr_t GdiObjects::SysColorBrush(int index) {
    if (const auto it = sysColorBrushes.find(index); it != sysColorBrushes.end()) return it->second;
    bool known = false;
    const COLORREF color = SysColor(index, known);
    if (!known) return 0;
    return sysColorBrushes[index] = AddStock(BrushObject{color, false});
}

}  // namespace device
