/*
 * Decodes little-endian values from a byte range through one moving position. Each read first
 * compares what it needs with Remaining(), so a short range fails before any byte is touched, and
 * the wider readers build on Word.
 */
#include "platform/kernel/resources/ResourceByteReader.h"

namespace device {

bool ResourceByteReader::Word(WORD& value) {
    if (Remaining() < 2) return false;
    value = static_cast<WORD>(data[position] | (data[position + 1] << 8));
    position += 2;
    return true;
}

// Builds from the highest byte down: 78 56 34 12 gives 0x12345678.
bool ResourceByteReader::Dword(DWORD& value) {
    if (Remaining() < 4) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | data[position + i];
    position += 4;
    return true;
}

bool ResourceByteReader::Short(short& value) {
    WORD word = 0;
    if (!Word(word)) return false;
    value = static_cast<short>(word);
    return true;
}

bool ResourceByteReader::Bytes(std::size_t count, const BYTE*& start) {
    if (Remaining() < count) return false;
    start = data + position;
    position += count;
    return true;
}

bool ResourceByteReader::String(std::u16string& text) {
    const std::size_t start = position;
    std::u16string result;
    WORD unit = 0;
    while (Word(unit)) {
        if (unit == 0) {
            text = std::move(result);
            return true;
        }
        result.push_back(static_cast<char16_t>(unit));
    }
    // Units were consumed one by one, so the position must be put back by hand; text is still
    // untouched.
    position = start;
    return false;
}

// Position 6 with alignment 4 skips 2 bytes, position 8 skips none. The alignment must not be
// zero.
bool ResourceByteReader::Align(std::size_t alignment) {
    const std::size_t padding = (alignment - position % alignment) % alignment;
    if (Remaining() < padding) return false;
    position += padding;
    return true;
}

}  // namespace device
