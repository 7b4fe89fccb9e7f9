/*
 * Builds one square block of 0xAARRGGBB pixels from the images an icon holds. SourceFor picks the
 * image that suits the size, then IconPixels samples it point by point and joins its separately
 * stored colour and opacity into one word.
 */
#include "platform/gdi/IconPixels.h"

#include <cstdlib>

#include "platform/gdi/GdiObjects.h"

namespace device {

namespace {

const Image* SourceFor(const IconObject& icon, int size) {
    const Image* best = nullptr;
    for (const Image& image : icon.images) {
        const int side = image.pixels.width;
        // The test for side <= 0 must come first, or size % side could divide by zero. For size
        // 48, sides 16 and 24 pass and 32 does not.
        if (side <= 0 || side != image.pixels.height || size % side != 0) continue;
        if (!best || side > best->pixels.width) best = &image;
    }
    if (best) return best;
    for (const Image& image : icon.images) {
        if (image.pixels.width <= 0 || image.pixels.height <= 0) continue;
        // The strict comparison keeps the earlier image on a tie, such as 32 and 48 for size 40.
        if (!best || std::abs(image.pixels.width - size) < std::abs(best->pixels.width - size)) best = &image;
    }
    return best;
}

}  // namespace

std::vector<std::uint32_t> IconPixels(HICON icon, int size) {
    const auto* object = GdiObjects::Instance().FindAs<IconObject>(HandleValue(icon));
    const Image* source = object && size > 0 ? SourceFor(*object, size) : nullptr;
    if (!source) return {};
    const int w = source->pixels.width;
    const int h = source->pixels.height;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        // Division rounds down, so with h 16 and size 48 rows 0 to 2 read source row 0 and row 47
        // reads row 15.
        const int sy = y * h / size;
        for (int x = 0; x < size; ++x) {
            const int sx = x * w / size;
            const std::size_t at = static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx);
            const std::uint32_t alpha = source->alpha.empty() ? 0xFFu : source->alpha[at];
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                (alpha << 24) | (source->pixels.pixels[at] & 0xFFFFFFu);
        }
    }
    return out;
}

}  // namespace device
