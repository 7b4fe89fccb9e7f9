/*
 * Encodes pixels as PNG in memory through libpng, then hands the finished bytes to
 * ReplaceHostFile. The two public writers check the dimensions, unpack pixels into bytes with a
 * table of row pointers, and share EncodeAndStore from there. An encoder error jumps back into
 * Encode with its text left in PngSink, while a file error comes back as a code that Describe puts
 * into words. Either way the caller gets false and one line of text.
 */
#include "platform/gdi/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/kernel/files/HostReplacement.h"

namespace device {
namespace {

// Serves as both the error pointer and the output pointer of libpng, so the callbacks reach
// everything through it. It belongs to the caller of Encode and therefore outlives the error jump;
// the fixed array lets an error be recorded without allocating.
struct PngSink {
    std::string* bytes = nullptr;
    char message[200] = {};
};

void OnPngError(png_structp png, png_const_charp text) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    // Longer texts are cut to 199 characters plus the terminator.
    std::snprintf(sink->message, sizeof sink->message, "%s", text);
    // An error handler of libpng must not return. The jump lands at the setjmp in Encode, which
    // frees the structures and returns false.
    png_longjmp(png, 1);
}

// An empty handler keeps warnings quiet; with a null one libpng would print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // No exception may cross libpng's frames, and its error jump must not leave a handler.
    bool stored = true;
    try {
        sink->bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

// Nothing is buffered beyond the string. A null flush function would make libpng use its own,
// which treats the output pointer as a FILE.
void OnPngFlush(png_structp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp on an error.
bool Encode(PngSink& sink, int width, int height, png_bytep* rows, int colourType) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(sink.message, sizeof sink.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called and non-zero when an error jumps back, so one block
    // handles both failures. Neither png nor info is assigned between the setjmp and a jump, so
    // both still hold their values here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // The text from OnPngError is kept if there is one; the general words cover a failure that
        // came without a callback.
        if (!sink.message[0]) std::snprintf(sink.message, sizeof sink.message, "the encoder failed");
        return false;
    }
    png_set_write_fn(png, &sink, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A low zlib level, giving up some file size for speed.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The host's words for the failures a screenshot can meet; the caller reports them with the path.
std::string Describe(DWORD failure) {
    switch (failure) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "no such file or directory";
        case ERROR_ACCESS_DENIED: return "permission denied";
        case ERROR_DISK_FULL: return "no space left on device";
        case ERROR_FILENAME_EXCED_RANGE: return "file name too long";
        case ERROR_WRITE_FAULT: return "input/output error";
        // A code without words of its own is shown as a number, such as "error 32".
        default: return "error " + std::to_string(failure);
    }
}

bool EncodeAndStore(int width, int height, std::vector<png_bytep>& rows, int colourType, const std::string& path,
                    std::string& error) {
    std::string encoded;
    PngSink sink;
    sink.bytes = &encoded;
    // The whole image is encoded before the path is touched, so an encoder failure leaves an
    // existing file as it was.
    if (!Encode(sink, width, height, rows.data(), colourType)) {
        error = "cannot write " + path + ": " + sink.message;
        return false;
    }
    if (const DWORD failure = ReplaceHostFile(path, encoded); failure != ERROR_SUCCESS) {
        error = "cannot write " + path + ": " + Describe(failure);
        return false;
    }
    return true;
}

}  // namespace

bool WritePng(const Framebuffer& image, const std::string& path, std::string& error) {
    // The pixel count must match the dimensions, because the loops below read by width and height
    // alone.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        error = "the image is empty";
        return false;
    }
    std::vector<png_byte> bytes(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        png_bytep row = bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3;
        // The row pointers lead into bytes, which must be neither resized nor destroyed before the
        // encoding is done.
        rows[static_cast<std::size_t>(y)] = row;
        const std::uint32_t* pixels = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            // The casts keep the low 8 bits: 0x00112233 becomes 11, 22, 33, and the top byte is
            // left out.
            row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
        }
    }
    return EncodeAndStore(image.width, image.height, rows, PNG_COLOR_TYPE_RGB, path, error);
}

bool WriteRgbaPng(int width, int height, const std::vector<std::uint32_t>& argb, const std::string& path,
                  std::string& error) {
    if (width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "the image is empty";
        return false;
    }
    std::vector<png_byte> bytes(argb.size() * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // PNG wants opacity last, so 0x80112233 becomes 11, 22, 33, 80.
        bytes[4 * i] = static_cast<png_byte>(argb[i] >> 16);
        bytes[4 * i + 1] = static_cast<png_byte>(argb[i] >> 8);
        bytes[4 * i + 2] = static_cast<png_byte>(argb[i]);
        bytes[4 * i + 3] = static_cast<png_byte>(argb[i] >> 24);
    }
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    return EncodeAndStore(width, height, rows, PNG_COLOR_TYPE_RGB_ALPHA, path, error);
}

}  // namespace device
