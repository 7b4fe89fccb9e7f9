// Drawing objects of the platform API: stock objects, creation, selection, description, deletion.
#include <algorithm>
#include <cstring>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/HandleValues.h"

using namespace device;

HGDIOBJ GetStockObject(int object) {
    return HandleFromValue<HGDIOBJ>(GdiObjects::Instance().Stock(object));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    // The mask clears the top byte, so just the three colour bytes are stored.
    return HandleFromValue<HBRUSH>(GdiObjects::Instance().Add(BrushObject{color & 0xFFFFFF, false}));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
    // A width of zero or less is stored as 1.
    return HandleFromValue<HPEN>(GdiObjects::Instance().Add(PenObject{style, std::max(1, width), color & 0xFFFFFF}));
}

DWORD GetSysColor(int index) {
    bool known = false;
    return SysColor(index, known);
}

HBRUSH GetSysColorBrush(int index) { return HandleFromValue<HBRUSH>(GdiObjects::Instance().SysColorBrush(index)); }

// Finds the slot of the context's state that fits the object's kind and swaps the handle in. The
// previous handle is returned so that a caller can select it back later. On a null return the
// context is unchanged.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = FindDeviceContext(dc);
    GdiObject* found = GdiObjects::Instance().Find(HandleValue(object));
    if (!context || !found) return nullptr;
    // The slot holds the handle without its flag, the same form DeleteObject passes to
    // ForgetSelectedObject.
    const std::uintptr_t handle = StripHandleFlag(HandleValue(object));
    std::uintptr_t* slot = nullptr;
    if (std::holds_alternative<FontObject>(*found)) slot = &context->state.font;
    if (std::holds_alternative<BrushObject>(*found)) slot = &context->state.brush;
    if (std::holds_alternative<PenObject>(*found)) slot = &context->state.pen;
    // A bitmap can be selected into a memory context alone; for other contexts slot stays null and
    // the call fails.
    if (std::holds_alternative<BitmapObject>(*found) && context->kind == SurfaceKind::Memory)
        slot = &context->state.bitmap;
    if (!slot) return nullptr;
    const std::uintptr_t previous = *slot;
    *slot = handle;
    return HandleFromValue<HGDIOBJ>(previous);
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObjects& objects = GdiObjects::Instance();
    const std::uintptr_t handle = StripHandleFlag(HandleValue(object));
    // Deleting a stock object reports success but leaves it in place.
    if (objects.IsStock(handle)) return TRUE;
    // Icons share the object table but are refused here.
    if (!objects.Find(handle) || std::holds_alternative<IconObject>(*objects.Find(handle))) return FALSE;
    // A context that still holds the object falls back to its default rather than dangle.
    ForgetSelectedObject(handle);
    return objects.Remove(handle) ? TRUE : FALSE;
}

// Copies a description of a font or bitmap and returns the number of bytes. A null out asks for
// the size needed; a buffer shorter than the record gets its first size bytes. Other kinds of
// object give 0.
int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
    GdiObject* found = GdiObjects::Instance().Find(HandleValue(object));
    if (!found || size < 0) return 0;
    const auto copy = [&](const void* record, int recordSize) {
        if (!out) return recordSize;
        const int copied = std::min(size, recordSize);
        std::memcpy(out, record, static_cast<std::size_t>(copied));
        return copied;
    };
    if (const auto* font = std::get_if<FontObject>(found)) return copy(&font->record, sizeof(LOGFONTW));
    if (const auto* bitmap = std::get_if<BitmapObject>(found)) {
        BITMAP info{};
        info.bmType = 0;
        info.bmWidth = bitmap->image.pixels.width;
        info.bmHeight = bitmap->image.pixels.height;
        // Four bytes per pixel agree with the 32 bits reported below, so a width of 10 gives 40.
        info.bmWidthBytes = info.bmWidth * 4;
        info.bmPlanes = 1;
        info.bmBitsPixel = 32;
        return copy(&info, sizeof(BITMAP));
    }
    return 0;
}
