// Builds little-endian resource bytes by hand for the reader tests.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

class TestBytes {
public:
    TestBytes& Word(unsigned value) {
        // The low byte goes first, so Word(0x1234) appends 34 12, and the casts drop bits above
        // the low sixteen.
        bytes.push_back(static_cast<BYTE>(value));
        bytes.push_back(static_cast<BYTE>(value >> 8));
        return *this;
    }
    TestBytes& Dword(DWORD value) { return Word(value & 0xFFFF).Word(value >> 16); }
    TestBytes& Text(const std::u16string& text) {
        for (char16_t c : text) Word(c);
        return Word(0);
    }
    TestBytes& Byte(BYTE value) {
        bytes.push_back(value);
        return *this;
    }
    // Alignment counts from the start of bytes: six bytes gain two zeros, eight gain none.
    TestBytes& Align4() {
        while (bytes.size() % 4) bytes.push_back(0);
        return *this;
    }

    std::vector<BYTE> bytes;
};
