// Compares two screenshots pixel for pixel: qp_png_compare EXPECTED ACTUAL [L,T,R,B ...]
// Rectangles name areas both images may differ in (text that names a host folder). Prints the count
// of differing pixels and their bounds; exits 0 when there are none, 1 when there are, 2 on an error.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pixels lie row by row from the top, three bytes each, with no padding between rows.
struct Image {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb;
};

// Reads in libpng's two steps, header and then pixels. On failure it prints the reason, and the
// image must not be used.
bool Load(const char* path, Image& image) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path)) {
        std::fprintf(stderr, "%s: %s\n", path, reader.message);
        return false;
    }
    // Set before the size is computed and the pixels are read: both follow this format, whatever
    // the file holds.
    reader.format = PNG_FORMAT_RGB;
    image.width = reader.width;
    image.height = reader.height;
    image.rgb.resize(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", path, reader.message);
        return false;
    }
    return true;
}

struct Area {
    long left, top, right, bottom;
    // Right and bottom are outside the area, so 0,0,10,10 covers 0 to 9 each way.
    bool Holds(long x, long y) const { return x >= left && x < right && y >= top && y < bottom; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EXPECTED ACTUAL [L,T,R,B ...]\n", argv[0]);
        return 2;
    }
    std::vector<Area> ignored;
    for (int i = 3; i < argc; ++i) {
        Area a{};
        if (std::sscanf(argv[i], "%ld,%ld,%ld,%ld", &a.left, &a.top, &a.right, &a.bottom) != 4) {
            std::fprintf(stderr, "not a rectangle: %s\n", argv[i]);
            return 2;
        }
        ignored.push_back(a);
    }
    Image expected, actual;
    if (!Load(argv[1], expected) || !Load(argv[2], actual)) return 2;
    // The loop below indexes both images with one width and height, so different sizes must end
    // here.
    if (expected.width != actual.width || expected.height != actual.height) {
        std::printf("size %ux%u, expected %ux%u\n", actual.width, actual.height, expected.width, expected.height);
        return 1;
    }
    long count = 0;
    // Starts inside out, so the first difference sets all four sides: a pixel at 5,7 gives
    // 5,7,6,8.
    Area bounds{static_cast<long>(actual.width), static_cast<long>(actual.height), 0, 0};
    for (long y = 0; y < static_cast<long>(actual.height); ++y) {
        for (long x = 0; x < static_cast<long>(actual.width); ++x) {
            // With a width of 240, pixel 2,1 starts at byte (240 + 2) * 3 = 726.
            const std::size_t at = (static_cast<std::size_t>(y) * actual.width + static_cast<std::size_t>(x)) * 3;
            if (std::equal(&expected.rgb[at], &expected.rgb[at] + 3, &actual.rgb[at])) continue;
            if (std::any_of(ignored.begin(), ignored.end(), [&](const Area& a) { return a.Holds(x, y); })) continue;
            ++count;
            bounds = Area{std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                          std::max(bounds.bottom, y + 1)};
        }
    }
    if (count == 0) return 0;
    std::printf("%ld pixels differ, within %ld,%ld,%ld,%ld\n", count, bounds.left, bounds.top, bounds.right, bounds.bottom);
    return 1;
}
