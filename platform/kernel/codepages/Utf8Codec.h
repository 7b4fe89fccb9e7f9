// Lossless UTF-8: every byte sequence decodes, and the result encodes back to the same bytes.
// A byte that does not begin a well-formed sequence (stray continuation, overlong form, encoded
// surrogate, code point above U+10FFFF, truncated sequence) decodes to the unit U+DC00 + byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace device {

constexpr char16_t EscapeUnitBase = 0xDC00;

// The unit that stands for an undecodable byte 0x80-0xFF.
constexpr char16_t EscapeUnitForByte(unsigned char byte) { return static_cast<char16_t>(EscapeUnitBase + byte); }
constexpr bool IsByteEscapeUnit(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

struct Utf8Step {
    std::size_t bytesUsed;  // 1-4
    char16_t units[2];
    int unitCount;  // 1 or 2
    bool escaped;   // the byte was not part of a well-formed sequence
};

// Decodes the character at the start of bytes (not empty).
Utf8Step DecodeUtf8Step(std::string_view bytes);

// Length of a trailing prefix of a well-formed sequence that is not complete yet (0-3).
int Utf8TrailingPartial(std::string_view bytes);

// Encodes units[0] (and units[1] when they form a pair) into out (4 bytes of room).
// Returns the units consumed (1 or 2) and sets byteCount; 0 when the unit cannot be encoded
// (an unpaired surrogate that is not a byte escape).
int EncodeUtf8Step(std::u16string_view units, char* out, int& byteCount);

std::u16string DecodeUtf8(std::string_view bytes);
// False when a unit cannot be encoded; out then holds the bytes before it.
bool EncodeUtf8(std::u16string_view units, std::string& out);

}  // namespace device
