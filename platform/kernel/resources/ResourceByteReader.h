// Bounds-checked little-endian reading over a resource's bytes. Every read either succeeds within the
// given size or fails and leaves the position where it was.
#pragma once

#include <cstddef>
#include <string>

#include "platform/api/types.h"

namespace device {

class ResourceByteReader {
public:
    ResourceByteReader(const BYTE* data, std::size_t size) : data(data), size(data ? size : 0) {}

    bool Word(WORD& value);
    bool Dword(DWORD& value);
    bool Short(short& value);
    bool Bytes(std::size_t count, const BYTE*& start);
    // A zero-terminated UTF-16LE string; fails when the terminator lies beyond the end.
    bool String(std::u16string& text);
    // Skips to the next multiple of `alignment` counted from the first byte.
    bool Align(std::size_t alignment);

    std::size_t Position() const { return position; }
    std::size_t Remaining() const { return size - position; }

private:
    const BYTE* data;
    std::size_t size;
    std::size_t position = 0;
};

}  // namespace device
