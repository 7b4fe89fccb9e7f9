/*
 * Draws the five stock icons at the requested size by calculation, with no stored bitmaps. For
 * each pixel MakeStockIcon works out signed distances from the pixel's centre to simple shapes,
 * Coverage turns a distance into a soft-edged weight, and Paint lays the colour over what is
 * already there. Shapes are painted from back to front, so the order of the Paint calls decides
 * what shows. The image starts fully transparent, and its alpha grows only where a shape is
 * painted.
 */
#include "platform/gdi/StockIcons.h"

#include <algorithm>
#include <cmath>

namespace device {
namespace {

// The ids run without a gap, which the range check in MakeStockIcon relies on.
constexpr unsigned Application = 32512, Hand = 32513, Question = 32514, Exclamation = 32515, Asterisk = 32516;

// Coverage of a pixel by a shape given as a signed distance (negative inside), for soft edges.
std::uint8_t Coverage(double distance) {
    // The edge is one pixel wide: a distance of -0.5 or less gives 255, 0 gives 128, and 0.5 or
    // more gives 0.
    return static_cast<std::uint8_t>(std::clamp(0.5 - distance, 0.0, 1.0) * 255.0 + 0.5);
}

void Paint(Image& image, int x, int y, std::uint32_t pixel, std::uint8_t coverage) {
    if (coverage == 0) return;
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.pixels.width) + static_cast<std::size_t>(x);
    const std::uint32_t a = coverage, inv = 255 - a, d = image.pixels.pixels[at];
    // Blends one channel and rounds to nearest: 255 over 0 at coverage 128 gives (255 * 128 + 127)
    // / 255 = 128.
    const auto mix = [&](int shift) { return ((((pixel >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * inv + 127) / 255) << shift; };
    // The first shape on a transparent pixel stores its full colour and leaves the softness to
    // alpha; mixing with the empty background would tint the edge. Later shapes are mixed in, and
    // alpha keeps the larger value, so a sign's soft edge makes no hole in the disc.
    image.pixels.pixels[at] = image.alpha[at] ? (mix(16) | mix(8) | mix(0)) : pixel;
    image.alpha[at] = static_cast<std::uint8_t>(std::max<std::uint32_t>(image.alpha[at], a));
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    // t is the nearest point along the segment, clamped to its ends, which gives strokes round
    // caps. The end points must differ, or the division is by zero.
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

}  // namespace

bool MakeStockIcon(unsigned id, int size, Image& image) {
    if (id < Application || id > Asterisk) return false;
    image.pixels.Resize(size, size);
    image.alpha.assign(image.pixels.pixels.size(), 0);
    // The radius leaves a margin of one pixel: size 32 gives centre 16 and radius 15.
    const double s = size, c = s / 2, r = s / 2 - 1;
    const std::uint32_t red = 0xD02020, blue = 0x2050C0, yellow = 0xF0C020, white = 0xFFFFFF, black = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double circle = std::hypot(px - c, py - c) - r;
            // This is half the thickness of a line, since it is subtracted from the distance to
            // the line's middle. At size 32 it is about 2.3, so lines are about 4.6 pixels wide.
            const double stroke = s / 14;
            switch (id) {
            case Application: {
                // A window: a frame, a white client and a dark title bar.
                const double box = std::max(std::abs(px - c), std::abs(py - c));
                Paint(image, x, y, black, Coverage(box - r));
                // The white square is one pixel smaller on each side, so the black one beneath
                // remains as the frame.
                Paint(image, x, y, white, Coverage(box - (r - 1)));
                // The larger of the two axis distances makes a box. At size 32 the bar runs from
                // about y = 2.6 to 9.0.
                const double title = std::max(std::abs(px - c) - (r - 1), std::abs(py - s * 0.18) - s * 0.1);
                Paint(image, x, y, 0x000080, Coverage(title));
                break;
            }
            case Hand: {
                Paint(image, x, y, red, Coverage(circle));
                const double a = s * 0.3, b = s * 0.7;
                // The smaller distance joins the two diagonals into one shape, so their crossing
                // is painted once.
                const double cross = std::min(SegmentDistance(px, py, a, a, b, b), SegmentDistance(px, py, a, b, b, a));
                Paint(image, x, y, white, Coverage(cross - stroke));
                break;
            }
            case Exclamation: {
                // A triangle: inside all three edges.
                const double top = s * 0.08, bottom = s * 0.92, half = s * 0.46;
                const double slope = half / (bottom - top);
                // The larger distance keeps only what lies inside all the edges. The half width
                // allowed grows from 0 at the top to 0.46 of the size at the bottom.
                const double edge = std::max({py - bottom, std::abs(px - c) - (py - top) * slope});
                Paint(image, x, y, yellow, Coverage(edge));
                Paint(image, x, y, black, Coverage(SegmentDistance(px, py, c, s * 0.38, c, s * 0.64) - stroke));
                Paint(image, x, y, black, Coverage(std::hypot(px - c, py - s * 0.79) - stroke * 1.2));
                break;
            }
            case Asterisk:
            case Question: {
                Paint(image, x, y, blue, Coverage(circle));
                if (id == Asterisk) {
                    Paint(image, x, y, white, Coverage(SegmentDistance(px, py, c, s * 0.45, c, s * 0.75) - stroke));
                    Paint(image, x, y, white, Coverage(std::hypot(px - c, py - s * 0.28) - stroke * 1.2));
                } else {
                    // An arc over a stem and a dot.
                    const double arc = std::abs(std::hypot(px - c, py - s * 0.38) - s * 0.14);
                    // The ring's lower left quarter is dropped by giving it a huge distance, which
                    // yields no coverage. What remains curves round on the right towards the stem.
                    const bool upper = py < s * 0.38 || px > c;
                    Paint(image, x, y, white, Coverage((upper ? arc : 1e9) - stroke));
                    Paint(image, x, y, white, Coverage(SegmentDistance(px, py, c, s * 0.52, c, s * 0.62) - stroke));
                    Paint(image, x, y, white, Coverage(std::hypot(px - c, py - s * 0.76) - stroke * 1.2));
                }
                break;
            }
            default: break;
            }
        }
    }
    return true;
}

}  // namespace device
