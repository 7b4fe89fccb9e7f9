// Bitmaps and icons of the platform API: loading from the resources, memory bitmaps, blits.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/api/resources.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageBlend.h"
#include "platform/gdi/IconSize.h"
#include "platform/gdi/ImageDraw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/StockIcons.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/resources/ResourceFormat.h"

using namespace device;

namespace {

// The longest side CreateCompatibleBitmap accepts. At four bytes a pixel, 8192 by 8192 already
// takes 256 MB.
constexpr int MaxBitmapSide = 8192;

// Finds, locks and parses the resource. The caller's vector is assigned only after all three have
// worked, so a failure leaves it as it was.
bool LoadImages(HINSTANCE instance, LPCWSTR name, LPCWSTR type, std::vector<ImageTemplate>& images) {
    HRSRC resource = FindResourceW(instance, name, type);
    if (!resource) return false;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    const DWORD size = SizeofResource(instance, resource);
    if (!data) return false;
    auto parsed = ReadImages(data, size);
    if (!parsed) return false;
    images = std::move(*parsed);
    return true;
}

int DefaultIconSize() { return ScaleForDpi(32); }

// The image whose width is nearest the wanted one; the larger one on a tie.
const Image& NearestImage(const IconObject& icon, int wanted) {
    // Taking the first image as the start requires a non-empty list; DrawIconEx and IconSize check
    // that before they call.
    const Image* best = &icon.images.front();
    for (const Image& image : icon.images) {
        const int distance = std::abs(image.pixels.width - wanted), bestDistance = std::abs(best->pixels.width - wanted);
        // With widths 24 and 40 for a wanted 32, both are 8 off and 40 is taken. Of two images
        // with the same width the earlier one stays.
        if (distance < bestDistance || (distance == bestDistance && image.pixels.width > best->pixels.width))
            best = &image;
    }
    return *best;
}

// The default case stands for SRCCOPY: BitBlt lets only the four codes that need a source get this
// far.
std::uint32_t Combine(std::uint32_t source, std::uint32_t dest, DWORD rop) {
    switch (rop) {
    case SRCPAINT: return source | dest;
    case SRCAND: return source & dest;
    case SRCINVERT: return source ^ dest;
    default: return source;
    }
}

}  // namespace

// Uses the first image of the resource alone. The bitmap is moved into the object table and the
// caller gets just a handle to it.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    std::vector<ImageTemplate> images;
    if (!LoadImages(instance, name, RT_BITMAP, images)) return nullptr;
    BitmapObject bitmap;
    bitmap.image = ImageFromTemplate(images.front());
    return HandleFromValue<HBITMAP>(GdiObjects::Instance().Add(std::move(bitmap)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    // The context is only checked to exist; neither its kind nor its selected bitmap affects the
    // new one.
    if (!FindDeviceContext(dc) || width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide)
        return nullptr;
    BitmapObject bitmap;
    bitmap.image.pixels.Resize(width, height);
    // Every pixel starts at 0, whatever Resize leaves in the buffer.
    std::fill(bitmap.image.pixels.pixels.begin(), bitmap.image.pixels.pixels.end(), 0u);
    return HandleFromValue<HBITMAP>(GdiObjects::Instance().Add(std::move(bitmap)));
}

// Copies in two clipped steps: the source block is cut to its surface and buffered, then the part
// inside the destination's clip is combined pixel by pixel. Codes that need no source go to PatBlt
// before the source is looked at, so it may be null for them.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(dest, x, y, width, height, rop);
    if (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT) return FALSE;
    DrawTarget to, from;
    if (!ResolveTarget(dest, to) || !ResolveTarget(source, from) || width < 0 || height < 0) return FALSE;
    // Copy the source block first: source and destination may be the same surface (scrolling).
    const RECT wanted = from.ToSurface(RECT{sourceX, sourceY, sourceX + width, sourceY + height});
    // Only the edges of the surface limit what is read; the source context's own clip is not
    // applied.
    const RECT readable = IntersectArea(wanted, SurfaceBounds(*from.surface));
    // A source area wholly off its surface leaves the destination untouched and still counts as
    // success.
    if (IsEmptyArea(readable)) return TRUE;
    const int bw = readable.right - readable.left, bh = readable.bottom - readable.top;
    std::vector<std::uint32_t> block(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    for (int row = 0; row < bh; ++row)
        std::copy_n(from.surface->Row(readable.top + row) + readable.left, bw, block.data() + static_cast<std::size_t>(row) * bw);
    // The distance from a source pixel to its destination on the surfaces. It is taken from
    // wanted, not readable, so that cutting the source doesn't shift the picture: with x 10, a
    // destination origin of 100 and wanted.left -5 the offset is 115, and source column 0 lands at
    // 115, five pixels into the block.
    const int offsetX = x + to.origin.x - wanted.left, offsetY = y + to.origin.y - wanted.top;
    const RECT area = IntersectArea(RECT{readable.left + offsetX, readable.top + offsetY, readable.right + offsetX,
                                     readable.bottom + offsetY},
                                to.clip);
    for (int ty = area.top; ty < area.bottom; ++ty) {
        // Subtracting the offset gives the source row again, and subtracting readable.top gives
        // the row within the block, which starts at 0.
        const std::uint32_t* line = block.data() + static_cast<std::size_t>(ty - offsetY - readable.top) * bw;
        std::uint32_t* out = to.surface->Row(ty);
        for (int tx = area.left; tx < area.right; ++tx)
            out[tx] = Combine(line[tx - offsetX - readable.left], out[tx], rop);
    }
    return TRUE;
}

// An icon from a module keeps every image of its resource, and the choice of size waits until it
// is drawn. A device icon has one image, made at the default size.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    IconObject icon;
    if (!instance) {
        // A null instance means the device's own icons only.
        Image stockImage;
        // The device's icons are known by number, so a name that is a real string pointer fails
        // before it is cut down to 16 bits.
        if (!IS_INTRESOURCE(name) ||
            !MakeStockIcon(LOWORD(reinterpret_cast<std::uintptr_t>(name)), DefaultIconSize(), stockImage))
            return nullptr;
        icon.images.push_back(std::move(stockImage));
    } else {
        std::vector<ImageTemplate> images;
        if (!LoadImages(instance, name, RT_ICON, images)) return nullptr;
        for (const ImageTemplate& image : images) icon.images.push_back(ImageFromTemplate(image));
    }
    return HandleFromValue<HICON>(GdiObjects::Instance().Add(std::move(icon)));
}

BOOL DestroyIcon(HICON icon) {
    GdiObjects& objects = GdiObjects::Instance();
    // The typed lookup keeps a handle of another kind, such as a bitmap's, from being removed
    // through this call.
    if (!objects.FindAs<IconObject>(HandleValue(icon))) return FALSE;
    return objects.Remove(HandleValue(icon)) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flickerFree, UINT flags) {
    DrawTarget target;
    const auto* object = GdiObjects::Instance().FindAs<IconObject>(HandleValue(icon));
    if (!object || object->images.empty() || !ResolveTarget(dc, target)) return FALSE;
    // Without a width, the image nearest the scaled default is taken and then drawn at its own
    // size. With a default of 48 and images of 32 and 64, the tie goes to 64 and the icon covers
    // 64 by 64.
    const Image& image = NearestImage(*object, width > 0 ? width : DefaultIconSize());
    const int w = width > 0 ? width : image.pixels.width, h = height > 0 ? height : image.pixels.height;
    const RECT destination = target.ToSurface(RECT{x, y, x + w, y + h});
    // The backdrop must come before the image, which is blended over it. It is given in logical
    // coordinates because FillRect takes the context, while BlendImage takes the surface and so
    // needs the converted rectangle.
    if (flickerFree) {
        const RECT backdrop{x, y, x + w, y + h};
        FillRect(dc, &backdrop, flickerFree);
    }
    if ((flags & DI_IMAGE) == 0) return TRUE;
    BlendImage(*target.surface, target.clip, destination, image, SurfaceBounds(image.pixels));
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

namespace device {

// Makes the same choice as DrawIconEx does without a width, so this is the size DrawIcon covers. A
// handle that is no icon gives 0 by 0.
SIZE IconSize(HICON icon) {
    const auto* object = GdiObjects::Instance().FindAs<IconObject>(HandleValue(icon));
    if (!object || object->images.empty()) return SIZE{0, 0};
    const Image& image = NearestImage(*object, DefaultIconSize());
    return SIZE{image.pixels.width, image.pixels.height};
}

// The destination is logical and is moved by the context's origin; part is in the bitmap's own
// pixels and is passed on unchanged.
bool DrawBitmapTransparent(HDC dc, const RECT& destination, HBITMAP bitmap, const RECT& part) {
    DrawTarget target;
    const auto* object = GdiObjects::Instance().FindAs<BitmapObject>(HandleValue(bitmap));
    if (!object || !ResolveTarget(dc, target)) return false;
    BlendImage(*target.surface, target.clip, target.ToSurface(destination), object->image, part);
    return true;
}

}  // namespace device
