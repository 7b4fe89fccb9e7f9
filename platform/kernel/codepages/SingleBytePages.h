// The single-byte code pages the device knows: 1252 and ISO 8859-1 (28591).
#pragma once

namespace device {

bool IsSingleBytePage(unsigned codePage);

// The unit for a byte; an undefined byte gives its escape unit U+DC00 + byte and sets undefined.
char16_t DecodeSingleByte(unsigned codePage, unsigned char byte, bool& undefined);

// The byte for a unit, or -1 when the page has none. Byte escapes U+DC80..U+DCFF map to their byte.
int EncodeSingleByte(unsigned codePage, char16_t unit);

}  // namespace device
