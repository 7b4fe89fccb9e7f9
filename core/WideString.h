// The program's growable string of wide characters: string-table texts and generated markup.
#pragma once

#include <cstdint>

#include "platform/api/types.h"

class WideString {
public:
    WideString() = default;
    WideString(const WideString&) = delete;
    WideString& operator=(const WideString&) = delete;
    virtual ~WideString();

    void Release();
    WideString& Assign(LPCWSTR text);
    // A null text changes nothing.
    WideString& Append(LPCWSTR text);
    void Append(LPCWSTR text, int count);
    // The entry cut to at most maxChars - 1 characters; a missing entry loads as an empty text.
    void LoadFromResource(HINSTANCE instance, UINT id, int maxChars);

    // Valid until the next change; null when the string has no buffer.
    LPCWSTR Buffer() const { return buffer; }
    int Length() const { return length; }
    int Capacity() const { return capacity; }

protected:
    // A fresh zero-filled buffer of size + (size mod 4) characters; the old one is the caller's to free.
    bool Allocate(int size);

private:
    WCHAR* buffer = nullptr;
    std::int32_t length = 0;
    std::int32_t capacity = 0;  // characters, terminator included; 0 without a buffer
};
