// Finding font faces with fontconfig: the face for a logical-font record and the list of families.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

struct FaceChoice {
    bool found = false;  // false when fontconfig knows no font at all
    std::string file;
    int index = 0;
    std::string family;    // the family as fontconfig names it (UTF-8)
    bool embolden = false;  // bold was asked for and the face has none of its own
    bool slant = false;     // likewise italic
    bool fixedPitch = false;
    double emScale = 1.0;   // a stand-in for a missing face is drawn at this share of the size asked for
};

// What the record asks fontconfig for: the face name, or the generic family its pitch and family
// choose when the name is empty ("monospace", "serif", "sans-serif").
std::string RequestedFamily(const LOGFONTW& record);
// The generic family of the record's pitch and family alone: what replaces a face that is missing.
std::string GenericFamily(const LOGFONTW& record);

// Cached per request, and kept between runs (FontMatchCache); fontconfig starts only for a request
// the kept answers do not hold.
const FaceChoice& MatchFace(const LOGFONTW& record);
// The face fontconfig prefers for the record among those whose character set holds `c`; not found
// when no installed face has it.
const FaceChoice& MatchFaceFor(const LOGFONTW& record, char32_t c);

struct FamilyEntry {
    std::string family;
    bool fixedPitch = false;
};
// Every family once (each font's first family name), sorted.
const std::vector<FamilyEntry>& ListFamilies();

bool FontsAvailable();

}  // namespace device
