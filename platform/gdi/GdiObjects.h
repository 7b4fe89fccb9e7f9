// The table of drawing objects behind HFONT, HBRUSH, HPEN, HBITMAP and HICON handles.
// Used from the user-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/gdi/Framebuffer.h"

namespace device {

class RealizedFont;

// The system colours (COLOR_WINDOW ...); 0 for an unknown index.
COLORREF SysColor(int index, bool& known);

struct FontObject {
    LOGFONTW record{};
    std::shared_ptr<RealizedFont> realized;  // matched and sized on first use
    int realizedDpi = 0;
};

struct BrushObject {
    COLORREF color = 0;
    bool hollow = false;
};

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

// A picture with optional per-pixel opacity (empty alpha: opaque).
struct Image {
    Framebuffer pixels;
    std::vector<std::uint8_t> alpha;
};

struct BitmapObject {
    Image image;
};

struct IconObject {
    std::vector<Image> images;  // the sizes the resource holds
};

// The font matched and sized for the device's current dpi.
RealizedFont& RealizeFontObject(FontObject& font);

using GdiObject = std::variant<FontObject, BrushObject, PenObject, BitmapObject, IconObject>;

class GdiObjects {
public:
    static GdiObjects& Instance();

    std::uintptr_t Add(GdiObject object);
    GdiObject* Find(std::uintptr_t handle);
    template <typename T>
    T* FindAs(std::uintptr_t handle) {
        GdiObject* object = Find(handle);
        return object ? std::get_if<T>(object) : nullptr;
    }
    bool Remove(std::uintptr_t handle);  // false for stock and unknown objects
    bool IsStock(std::uintptr_t handle) const;
    // Objects made by the program and not yet deleted: what a leak check counts.
    std::size_t LiveCount() const { return objects.size() - stockHandles.size(); }

    std::uintptr_t Stock(int index);  // 0 for an index that is not a stock object
    std::uintptr_t SystemFont() { return Stock(SYSTEM_FONT); }
    std::uintptr_t DefaultBitmap();  // the 1x1 bitmap of a fresh memory context
    std::uintptr_t SysColorBrush(int index);  // 0 for an unknown index

private:
    GdiObjects();
    std::unordered_map<std::uintptr_t, GdiObject> objects;
    std::uintptr_t AddStock(GdiObject object);
    std::unordered_map<int, std::uintptr_t> stock;
    std::unordered_map<int, std::uintptr_t> sysColorBrushes;
    std::unordered_set<std::uintptr_t> stockHandles;
    std::uintptr_t defaultBitmap = 0;
};

}  // namespace device
