/*
 * Measures, copies, joins and compares null-terminated wide strings, reading a null source or
 * comparand as empty text. FoldCase gives lstrcmpiW its lower-case forms one unit at a time, from
 * fixed ranges, so the result does not depend on the host locale.
 */
#include "platform/kernel/WideStrings.h"

#include "platform/api/kernel.h"

namespace device {

char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c < 0xC0) return c;
    if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    // This capital has its small letter back in Latin-1. It must be caught before the pair rule
    // below, which would turn it into 0x0179.
    if (c == 0x0178) return 0x00FF;
    if (c >= 0x0100 && c <= 0x017F && c != 0x0130 && c != 0x0131 && c != 0x0138 && c != 0x0149 && c != 0x017F) {
        // Latin Extended-A pairs: even/odd from 0x100 to 0x137, odd/even from 0x139 to 0x148, even/odd from 0x14A.
        if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c & 1) ? static_cast<char16_t>(c + 1) : c;
        return (c & 1) ? c : static_cast<char16_t>(c + 1);
    }
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
    // This block's small letters lie 0x50 further on, not 0x20: 0x0401 folds to 0x0451.
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
    return c;
}

}  // namespace device

int lstrlenW(LPCWSTR text) {
    if (text == nullptr) return 0;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
    if (dst == nullptr || max <= 0) return dst;
    int i = 0;
    if (src != nullptr) {
        // Stopping at max - 1 leaves room for the terminator: a max of 4 copies "abc" out of
        // "abcdef".
        for (; i < max - 1 && src[i] != 0; ++i) dst[i] = src[i];
    }
    dst[i] = 0;
    return dst;
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
    if (dst == nullptr) return dst;
    int i = 0;
    if (src != nullptr) {
        for (; src[i] != 0; ++i) dst[i] = src[i];
    }
    dst[i] = 0;
    return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
    if (dst == nullptr) return dst;
    lstrcpyW(dst + lstrlenW(dst), src);
    return dst;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (;; ++a, ++b) {
        char16_t x = device::FoldCase(*a);
        char16_t y = device::FoldCase(*b);
        // The order is that of the folded units, so an underscore (0x5F) sorts before "A", which
        // is compared as 0x61.
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}
