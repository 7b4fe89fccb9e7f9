#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/api/kernel.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/codepages/HostCodePage.h"
#include "platform/kernel/codepages/SingleBytePages.h"
#include "platform/kernel/codepages/Utf8Codec.h"

namespace {

bool IsKnownPage(UINT page) { return page == CP_UTF8 || device::IsSingleBytePage(page); }

UINT ResolvePage(UINT codePage) { return codePage == CP_ACP ? GetACP() : codePage; }

// Writes units while there is room; counts them all, so a size query and a real run share one loop.
template <typename Unit>
class Output {
public:
    Output(Unit* dst, int capacity) : dst(dst), capacity(capacity) {}

    bool Put(Unit unit) {
        if (dst != nullptr) {
            if (count >= capacity) return false;
            dst[count] = unit;
        }
        ++count;
        return true;
    }
    // Copies a run of ASCII units (the same value in every page) with one bounds check.
    template <typename Source>
    bool PutAscii(const Source* units, std::size_t n) {
        if (dst != nullptr) {
            if (static_cast<std::size_t>(capacity - count) < n) return false;
            Unit* out = dst + count;
            for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<Unit>(units[i]);
        }
        count += static_cast<int>(n);
        return true;
    }
    int Count() const { return count; }

private:
    Unit* dst;
    int capacity;
    int count = 0;
};

// How many units from the start are ASCII, looked at a word at a time.
std::size_t AsciiRun(const char* bytes, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof(word));
        if (word & 0x8080808080808080ull) break;
    }
    while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

std::size_t AsciiRun(const char16_t* units, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, units + i, sizeof(word));
        if (word & 0xFF80FF80FF80FF80ull) break;
    }
    while (i < n && units[i] < 0x80) ++i;
    return i;
}

// Without a branch a byte, so that the compiler vectorises it.
bool IsAscii(const char* bytes, std::size_t n) {
    unsigned char seen = 0;
    for (std::size_t i = 0; i < n; ++i) seen |= static_cast<unsigned char>(bytes[i]);
    return seen < 0x80;
}

void Widen(const char* bytes, std::size_t n, WCHAR* units) {
    for (std::size_t i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
}

// Whether a byte falls in 0x80-0x9F, where single-byte pages differ; a minimum rather than a
// branch a byte, so that the compiler vectorises it.
bool HasControlRangeByte(const char* bytes, std::size_t n) {
    unsigned char least = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        const auto distance = static_cast<unsigned char>((static_cast<unsigned char>(bytes[i]) & 0xE0) ^ 0x80);
        least = distance < least ? distance : least;
    }
    return least == 0;
}

// The page's byte for a unit, else the default character (noting that it was used); -1 when there
// is no default to fall back on.
int SingleByteOrDefault(UINT page, char16_t unit, const char* defaultChar, bool& substituted) {
    const int byte = device::EncodeSingleByte(page, unit);
    if (byte >= 0 || defaultChar == nullptr) return byte;
    substituted = true;
    return static_cast<unsigned char>(*defaultChar);
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

UINT GetACP() {
    int option = device::Options().codePage;
    return option != 0 ? static_cast<UINT>(option) : device::HostCodePage();
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, LPWSTR dst, int dstCap) {
    UINT page = ResolvePage(codePage);
    if (!IsKnownPage(page) || (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0 || src == nullptr ||
        srcLen == 0 || srcLen < -1 || dstCap < 0 || (dst == nullptr && dstCap > 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    std::size_t length = srcLen == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen);
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    // No page makes more units than bytes. With room for that, each byte is first widened to its
    // own unit in one vectorised pass: that is its unit in every single-byte page outside
    // 0x80-0x9F, and in UTF-8 when all are ASCII. Only bytes beyond that take the page's own decoding.
    const bool roomForEvery = dst != nullptr && static_cast<std::size_t>(dstCap) >= length;
    const char16_t* pageUnits = page == CP_UTF8 ? nullptr : device::SingleByteUnits(page);
    if (roomForEvery && pageUnits != nullptr) {
        Widen(src, length, dst);
        if (!HasControlRangeByte(src, length)) return static_cast<int>(length);
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(src[i]);
            if (byte < 0x80 || byte > 0x9F) continue;
            dst[i] = pageUnits[byte];
            if (strict && device::IsByteEscapeUnit(dst[i])) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
        return static_cast<int>(length);
    }
    if (roomForEvery && IsAscii(src, length)) {
        Widen(src, length, dst);
        return static_cast<int>(length);
    }
    std::string_view bytes(src, length);
    Output<WCHAR> out(dstCap == 0 ? nullptr : dst, dstCap);

    while (!bytes.empty()) {
        // ASCII is itself in every page the device knows; documents are mostly ASCII.
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            const std::size_t run = AsciiRun(bytes.data(), bytes.size());
            if (!out.PutAscii(reinterpret_cast<const unsigned char*>(bytes.data()), run)) return Fail(ERROR_INSUFFICIENT_BUFFER);
            bytes.remove_prefix(run);
            continue;
        }
        if (page == CP_UTF8) {
            device::Utf8Step step = device::DecodeUtf8Step(bytes);
            if (step.escaped && strict) return Fail(ERROR_NO_UNICODE_TRANSLATION);
            for (int i = 0; i < step.unitCount; ++i) {
                if (!out.Put(step.units[i])) return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            bytes.remove_prefix(step.bytesUsed);
        } else {
            WCHAR unit = pageUnits[static_cast<unsigned char>(bytes[0])];
            if (strict && device::IsByteEscapeUnit(unit)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
            if (!out.Put(unit)) return Fail(ERROR_INSUFFICIENT_BUFFER);
            bytes.remove_prefix(1);
        }
    }
    return out.Count();
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, char* dst, int dstCap,
                        const char* defaultChar, BOOL* usedDefault) {
    UINT page = ResolvePage(codePage);
    if (!IsKnownPage(page) || (flags & ~(WC_NO_BEST_FIT_CHARS | WC_ERR_INVALID_CHARS)) != 0 || src == nullptr ||
        srcLen == 0 || srcLen < -1 || dstCap < 0 || (dst == nullptr && dstCap > 0) ||
        (page == CP_UTF8 && (defaultChar != nullptr || usedDefault != nullptr))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    std::size_t length = srcLen == -1 ? static_cast<std::size_t>(lstrlenW(src)) + 1 : static_cast<std::size_t>(srcLen);
    std::u16string_view units(src, length);
    bool substituted = false;
    // A single-byte page with room for every byte: one byte a unit, one bounds check for all.
    if (page != CP_UTF8 && dst != nullptr && static_cast<std::size_t>(dstCap) >= length) {
        for (std::size_t i = 0; i < length; ++i) {
            const char16_t unit = units[i];
            const int byte = unit < 0x80 ? unit : SingleByteOrDefault(page, unit, defaultChar, substituted);
            if (byte < 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
            dst[i] = static_cast<char>(byte);
        }
        if (usedDefault != nullptr) *usedDefault = substituted ? TRUE : FALSE;
        return static_cast<int>(length);
    }
    Output<char> out(dstCap == 0 ? nullptr : dst, dstCap);

    while (!units.empty()) {
        if (units[0] < 0x80) {
            const std::size_t run = AsciiRun(units.data(), units.size());
            if (!out.PutAscii(units.data(), run)) return Fail(ERROR_INSUFFICIENT_BUFFER);
            units.remove_prefix(run);
            continue;
        }
        if (page == CP_UTF8) {
            char bytes[4];
            int count = 0;
            int consumed = device::EncodeUtf8Step(units, bytes, count);
            if (consumed == 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
            for (int i = 0; i < count; ++i) {
                if (!out.Put(bytes[i])) return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            units.remove_prefix(static_cast<std::size_t>(consumed));
        } else {
            const int byte = SingleByteOrDefault(page, units[0], defaultChar, substituted);
            if (byte < 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
            if (!out.Put(static_cast<char>(byte))) return Fail(ERROR_INSUFFICIENT_BUFFER);
            units.remove_prefix(1);
        }
    }
    if (usedDefault != nullptr) *usedDefault = substituted ? TRUE : FALSE;
    return out.Count();
}

int MultiByteTrailingPartial(UINT codePage, const char* bytes, int count) {
    // A text that ends in ASCII ends a character in every page.
    if (bytes == nullptr || count <= 0 || static_cast<unsigned char>(bytes[count - 1]) < 0x80) return 0;
    if (ResolvePage(codePage) != CP_UTF8) return 0;
    return device::Utf8TrailingPartial(std::string_view(bytes, static_cast<std::size_t>(count)));
}
