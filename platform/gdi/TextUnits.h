// Conversions between the platform's UTF-16 text and the UTF-8 and code points of the font libraries.
#pragma once

#include <cstddef>
#include <string>

namespace device {

std::string Utf8FromUtf16(const char16_t* text, std::size_t count);
std::u16string Utf16FromUtf8(const std::string& text);

// The code point starting at text[i] and how many units it takes (a lone surrogate is itself).
char32_t CodePointAt(const char16_t* text, std::size_t count, std::size_t i, std::size_t& units);

}  // namespace device
