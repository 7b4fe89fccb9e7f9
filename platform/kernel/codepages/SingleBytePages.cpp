/*
 * Maps bytes to UTF-16 units and back for code pages 1252 and 28591. Decoding reads tables built
 * at compile time, while encoding works by range checks and a short search. Bytes that 1252 leaves
 * undefined become escape units, which EncodeSingleByte turns back into the same bytes.
 */
#include "platform/kernel/codepages/SingleBytePages.h"

#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {
namespace {

constexpr unsigned Page1252 = 1252;
constexpr unsigned PageLatin1 = 28591;
// Zero can mark a gap because no byte in 0x80-0x9F stands for unit 0.
constexpr char16_t Undefined = 0;

// Bytes 0x80-0x9F of 1252; the rest of the page is ISO 8859-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, Undefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030,    0x0160, 0x2039, 0x0152, Undefined, 0x017D, Undefined,
    Undefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122,    0x0161, 0x203A, 0x0153, Undefined, 0x017E, 0x0178,
};

struct UnitTable {
    char16_t units[256];
};

// ISO 8859-1 with `high` (or nothing) in place of 0x80-0x9F; undefined bytes become their escapes.
constexpr UnitTable MakeTable(const char16_t* high) {
    UnitTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        char16_t unit = static_cast<char16_t>(byte);
        if (high != nullptr && byte >= 0x80 && byte <= 0x9F) {
            unit = high[byte - 0x80];
            if (unit == Undefined) unit = EscapeUnitForByte(static_cast<unsigned char>(byte));
        }
        table.units[byte] = unit;
    }
    return table;
}

constexpr UnitTable Windows1252Units = MakeTable(Windows1252High);
constexpr UnitTable Latin1Units = MakeTable(nullptr);

}  // namespace

bool IsSingleBytePage(unsigned codePage) { return codePage == Page1252 || codePage == PageLatin1; }

const char16_t* SingleByteUnits(unsigned codePage) {
    // Any page other than 1252 gets the Latin-1 table, so callers check IsSingleBytePage first.
    return codePage == Page1252 ? Windows1252Units.units : Latin1Units.units;
}

int EncodeSingleByte(unsigned codePage, char16_t unit) {
    if (IsByteEscapeUnit(unit)) return unit - EscapeUnitBase;
    if (codePage == Page1252) {
        // In 1252 these byte values belong to other characters, so the control units of the same
        // number have no byte.
        if (unit >= 0x80 && unit <= 0x9F) return -1;
        if (unit <= 0xFF) return unit;
        for (int i = 0; i < 32; ++i) {
            // The index gives the byte: 0x2122 is at index 25, so it encodes as 0x99.
            if (Windows1252High[i] != Undefined && Windows1252High[i] == unit) return 0x80 + i;
        }
        return -1;
    }
    return unit <= 0xFF ? unit : -1;
}

}  // namespace device
