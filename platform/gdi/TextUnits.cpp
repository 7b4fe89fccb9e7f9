/*
 * Decodes the UTF-16 code point at an index, joining two surrogates only if both lie within count,
 * and reports the units used.
 */
#include "platform/gdi/TextUnits.h"

namespace device {

char32_t CodePointAt(const char16_t* text, std::size_t count, std::size_t i, std::size_t& units) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    units = 1;
    return unit;
}

}  // namespace device
