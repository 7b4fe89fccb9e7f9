/*
 * Draws part of an image onto a surface, scaled and blended by its opacity, and builds such images
 * from templates. Both halves rely on one convention: an empty alpha array means that the whole
 * image is opaque. ImageFromTemplate sets this up and BlendImage then copies pixels without
 * mixing.
 */
#include "platform/gdi/ImageBlend.h"

#include <algorithm>

#include "platform/gdi/Raster.h"
#include "platform/kernel/resources/ResourceFormat.h"

namespace device {

void BlendImage(Framebuffer& surface, const RECT& clip, const RECT& destination, const Image& image, const RECT& part) {
    // The part is cut to the image before the scale is worked out, so what remains of it is
    // stretched over the whole destination.
    const RECT source = IntersectArea(part, SurfaceBounds(image.pixels));
    const RECT area = IntersectArea(IntersectArea(destination, clip), SurfaceBounds(surface));
    const int dw = destination.right - destination.left, dh = destination.bottom - destination.top;
    const int sw = source.right - source.left, sh = source.bottom - source.top;
    if (IsEmptyArea(area) || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const bool opaque = image.alpha.empty();
    for (int y = area.top; y < area.bottom; ++y) {
        // The offset counts from the unclipped destination, so clipping hides pixels without
        // shifting the picture. With sh 10 and dh 20, the row 7 below the top reads source row 3.
        // The product is 64 bits wide to avoid overflow.
        const int sy = source.top + static_cast<int>(static_cast<long long>(y - destination.top) * sh / dh);
        const std::uint32_t* from = image.pixels.Row(sy);
        const std::uint8_t* alpha = opaque ? nullptr : image.alpha.data() + static_cast<std::size_t>(sy) * image.pixels.width;
        std::uint32_t* to = surface.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            const int sx = source.left + static_cast<int>(static_cast<long long>(x - destination.left) * sw / dw);
            const std::uint32_t a = opaque ? 255 : alpha[sx];
            if (a == 255) {
                to[x] = from[sx];
            } else if (a != 0) {
                const std::uint32_t s = from[sx], d = to[x], inv = 255 - a;
                const auto mix = [&](int shift) {
                    // Adding 127 before dividing by 255 rounds to nearest: 255 over 0 with a 128
                    // gives 32767 / 255 = 128.
                    return ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * inv + 127) / 255) << shift;
                };
                to[x] = mix(16) | mix(8) | mix(0);
            }
        }
    }
}

Image ImageFromTemplate(const ImageTemplate& source) {
    Image image;
    image.pixels.Resize(source.width, source.height);
    image.alpha.resize(image.pixels.pixels.size());
    bool translucent = false;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const DWORD argb = source.PixelColour(x, y);
            const std::size_t at = static_cast<std::size_t>(y) * source.width + static_cast<std::size_t>(x);
            image.pixels.pixels[at] = argb & 0xFFFFFF;
            image.alpha[at] = static_cast<std::uint8_t>(argb >> 24);
            translucent |= image.alpha[at] != 255;
        }
    }
    if (!translucent) image.alpha.clear();
    return image;
}

}  // namespace device
