// The code points of the platform's UTF-16 text, as the font libraries take them.
#pragma once

#include <cstddef>

namespace device {

// The code point starting at text[i] and how many units it takes (a lone surrogate is itself).
char32_t CodePointAt(const char16_t* text, std::size_t count, std::size_t i, std::size_t& units);

}  // namespace device
