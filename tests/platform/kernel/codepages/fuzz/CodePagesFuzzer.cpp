// libFuzzer entry for the code-page converters. The first byte picks the page and a chunk size; the
// rest is text from a file. Decoding is lossless, so encoding what was decoded must give the bytes
// back; decoding in chunks, carrying a character split at a chunk's end, must match decoding whole;
// and the size a null buffer reports must be exactly the buffer needed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/api/kernel.h"

namespace {

constexpr UINT Pages[] = {CP_UTF8, 1252, 28591, CP_ACP};

std::u16string Decode(UINT page, const char* bytes, int count) {
    if (count == 0) return {};
    const int needed = MultiByteToWideChar(page, 0, bytes, count, nullptr, 0);
    if (needed <= 0) std::abort();
    // Exactly the size asked for, so a write past it is caught.
    std::vector<WCHAR> out(static_cast<std::size_t>(needed));
    if (needed > 1 && MultiByteToWideChar(page, 0, bytes, count, out.data(), needed - 1) != 0) std::abort();
    if (MultiByteToWideChar(page, 0, bytes, count, out.data(), needed) != needed) std::abort();
    return std::u16string(out.begin(), out.end());
}

std::string Encode(UINT page, const std::u16string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) std::abort();
    std::vector<char> out(static_cast<std::size_t>(needed));
    if (WideCharToMultiByte(page, 0, text.data(), length, out.data(), needed, nullptr, nullptr) != needed) std::abort();
    return std::string(out.begin(), out.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const UINT page = Pages[data[0] % 4];
    const std::size_t chunk = 1 + data[0] / 4;
    const std::vector<char> bytes(data + 1, data + size);
    const int count = static_cast<int>(bytes.size());

    const std::u16string whole = Decode(page, bytes.data(), count);
    if (Encode(page, whole) != std::string(bytes.begin(), bytes.end())) std::abort();

    std::u16string chunked;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = std::min(bytes.size(), start + chunk);
        // A character begun at a chunk's end waits for the next chunk; a chunk that is all beginning
        // grows until it holds something whole.
        while (end < bytes.size()) {
            const std::size_t length = end - start;
            const int tail = MultiByteTrailingPartial(page, bytes.data() + start, static_cast<int>(length));
            if (tail < 0 || tail > 3 || static_cast<std::size_t>(tail) > length) std::abort();
            if (static_cast<std::size_t>(tail) < length) {
                end -= static_cast<std::size_t>(tail);
                break;
            }
            end = std::min(bytes.size(), end + chunk);
        }
        chunked += Decode(page, bytes.data() + start, static_cast<int>(end - start));
        start = end;
    }
    if (chunked != whole) std::abort();
    return 0;
}
