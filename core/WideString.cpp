#include "core/WideString.h"

#include <climits>
#include <cstring>

#include "platform/api/kernel.h"
#include "platform/api/resources.h"

WideString::~WideString() {
    if (capacity > 0) LocalFree(buffer);
}

void WideString::Release() {
    if (capacity > 0) LocalFree(buffer);
    buffer = nullptr;
    length = 0;
    capacity = 0;
}

bool WideString::Allocate(int size) {
    buffer = nullptr;
    length = 0;
    capacity = 0;
    // Sizes whose capacity or byte count would not fit are as unobtainable as an exhausted heap.
    if (size < 1 || size > INT_MAX - 3) return false;
    int wanted = size + size % 4;
    auto* fresh = static_cast<WCHAR*>(LocalAlloc(LMEM_ZEROINIT, static_cast<std::size_t>(wanted) * sizeof(WCHAR)));
    if (fresh == nullptr) return false;
    buffer = fresh;
    capacity = wanted;
    return true;
}

WideString& WideString::Assign(LPCWSTR text) {
    int n = lstrlenW(text);
    if (n < capacity) {
        if (n > 0) std::memmove(buffer, text, static_cast<std::size_t>(n) * sizeof(WCHAR));
        buffer[n] = 0;
        length = n;
        return *this;
    }
    Release();
    if (!Allocate(n + 1)) return *this;
    if (n > 0) std::memcpy(buffer, text, static_cast<std::size_t>(n) * sizeof(WCHAR));
    length = n;
    return *this;
}

WideString& WideString::Append(LPCWSTR text) {
    if (text != nullptr) Append(text, lstrlenW(text));
    return *this;
}

void WideString::Append(LPCWSTR text, int count) {
    if (count < 0 || (text == nullptr && count > 0)) return;
    if (count > INT_MAX - 1 - length) {
        Release();
        return;
    }
    int total = length + count;
    if (total < capacity) {
        if (count > 0) std::memmove(buffer + length, text, static_cast<std::size_t>(count) * sizeof(WCHAR));
        buffer[total] = 0;
        length = total;
        return;
    }
    // The old buffer stays alive until the copy is done, so text may point into it.
    WCHAR* old = capacity > 0 ? buffer : nullptr;
    int oldLength = length;
    if (!Allocate(total + 1)) {
        LocalFree(old);
        return;
    }
    if (old != nullptr && oldLength > 0) std::memcpy(buffer, old, static_cast<std::size_t>(oldLength) * sizeof(WCHAR));
    if (count > 0) std::memcpy(buffer + oldLength, text, static_cast<std::size_t>(count) * sizeof(WCHAR));
    LocalFree(old);
    length = total;
}

void WideString::LoadFromResource(HINSTANCE instance, UINT id, int maxChars) {
    Release();
    // The loader reads a size of 0 as a request for a pointer into the resource, never wanted here.
    if (maxChars < 1 || maxChars == INT_MAX || !Allocate(maxChars + 1)) return;
    LoadStringW(instance, id, buffer, maxChars);
    int n = 0;
    while (n < capacity && buffer[n] != 0) ++n;
    length = n;
}
