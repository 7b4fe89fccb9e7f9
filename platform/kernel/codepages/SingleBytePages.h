// The single-byte code pages the device knows: 1252 and ISO 8859-1 (28591).
#pragma once

namespace device {

bool IsSingleBytePage(unsigned codePage);

// The page's unit for each of the 256 bytes; a byte the page leaves undefined has its escape unit
// U+DC00 + byte, which no defined byte has.
const char16_t* SingleByteUnits(unsigned codePage);

// The byte for a unit, or -1 when the page has none. Byte escapes U+DC80..U+DCFF map to their byte.
int EncodeSingleByte(unsigned codePage, char16_t unit);

}  // namespace device
