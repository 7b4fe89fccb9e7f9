// The anchor of the whole-process benchmarks: a file streamed in 1 MiB chunks and written back with
// every LF turned into CR LF, in one pass, the least any loader and saver of the format can do.
//   stream_crlf IN OUT [--utf16]   (--utf16: 16-bit little-endian units, a BOM passed through)
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: stream_crlf IN OUT [--utf16]\n");
        return 2;
    }
    const bool wide = argc > 3 && std::strcmp(argv[3], "--utf16") == 0;
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!in || !out) {
        std::perror("stream_crlf");
        return 1;
    }
    constexpr std::size_t Chunk = std::size_t{1} << 20;
    std::vector<unsigned char> buffer(Chunk);
    std::vector<unsigned char> converted(2 * Chunk);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, Chunk, in)) > 0) {
        std::size_t n = 0;
        if (wide) {
            for (std::size_t i = 0; i + 1 < got; i += 2) {
                if (buffer[i] == '\n' && buffer[i + 1] == 0) {
                    converted[n++] = '\r';
                    converted[n++] = 0;
                }
                converted[n++] = buffer[i];
                converted[n++] = buffer[i + 1];
            }
        } else {
            for (std::size_t i = 0; i < got; ++i) {
                if (buffer[i] == '\n') converted[n++] = '\r';
                converted[n++] = buffer[i];
            }
        }
        if (std::fwrite(converted.data(), 1, n, out) != n) {
            std::perror("stream_crlf");
            return 1;
        }
    }
    const bool failed = std::ferror(in) || std::fclose(out) != 0;
    std::fclose(in);
    return failed ? 1 : 0;
}
