#include "platform/gdi/FontMatcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/gdi/FontMatchCache.h"
#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {
namespace {

struct FontConfigState {
    bool available = false;
    std::map<std::tuple<std::string, std::string, bool, bool, char32_t>, FaceChoice> fallbacks;
    std::vector<FamilyEntry> families;
    bool familiesListed = false;
};

// Every answer of this run (also those taken from the kept file); references into it stay valid.
FaceMatches& Answers() {
    static auto* answers = new FaceMatches;
    return *answers;
}

// The answers of earlier runs, when they still hold: with them a start needs no fontconfig at all.
const std::optional<FaceMatches>& Kept() {
    static const auto* kept = new std::optional<FaceMatches>(LoadFaceMatches());
    return *kept;
}

bool fontConfigStarted = false;

void ShutDownFontConfig() { FcFini(); }

FontConfigState& State() {
    static FontConfigState* state = [] {
        auto* s = new FontConfigState;
        fontConfigStarted = true;
        if (FcInit()) {
            std::atexit(ShutDownFontConfig);
            if (FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem)) s->available = fonts->nfont > 0;
        }
        if (!s->available)
            std::fprintf(stderr, "quiltpage: no fonts found (fontconfig matches nothing); text will not be drawn\n");
        return s;
    }();
    return *state;
}

std::string StringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int IntegerOf(FcPattern* pattern, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

}  // namespace

std::string GenericFamily(const LOGFONTW& record) {
    const BYTE family = record.lfPitchAndFamily & 0xF0;
    if ((record.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "monospace";
    if (family == FF_ROMAN) return "serif";
    return "sans-serif";
}

std::string RequestedFamily(const LOGFONTW& record) {
    std::size_t length = 0;
    while (length < LF_FACESIZE && record.lfFaceName[length]) ++length;
    // A name that cannot be spelt in UTF-8 (a lone surrogate) names no face: the generic family serves.
    std::string name;
    if (length && EncodeUtf8(std::u16string_view(record.lfFaceName, length), name)) return name;
    return GenericFamily(record);
}

bool FontsAvailable() {
    if (!fontConfigStarted && Kept()) {
        for (const auto& [request, choice] : *Kept()) {
            if (choice.found) return true;
        }
    }
    return State().available;
}

namespace {

bool SameFamily(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct StandIn {
    const char* face;
    const char* family;
    double emScale;
};

// Free faces made to the metrics of common handheld and desktop faces. The handheld's dialog face
// has narrower letters than its stand-in: drawn a size smaller, the stand-in has that face's dialog
// units (6 by 13 at 8 points and 96 dpi) and the labels laid out in them stay whole.
const StandIn* MetricStandIn(const std::string& name) {
    static const StandIn standIns[] = {
        {"tahoma", "Liberation Sans", 0.95},          {"arial", "Liberation Sans", 1.0},
        {"helvetica", "Liberation Sans", 1.0},        {"times new roman", "Liberation Serif", 1.0},
        {"courier new", "Liberation Mono", 1.0},
    };
    for (const StandIn& standIn : standIns) {
        if (SameFamily(name, standIn.face)) return &standIn;
    }
    return nullptr;
}

bool BoolOf(FcPattern* pattern, const char* object) {
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch && value;
}

// With `c` (not 0), only faces whose character set holds it are taken.
FaceChoice MatchFamilies(const std::string& name, const std::string& generic, bool bold, bool italic, char32_t c = 0) {
    FaceChoice choice;
    FcPattern* pattern = FcPatternCreate();
    // The generic family comes after the name, so that a face this machine lacks is replaced by
    // one of the same kind (fontconfig's own aliases for the name still come first).
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    if (generic != name) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (c != 0) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcCharSetDestroy(wanted);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcCharSet* has = nullptr;
        const bool covers = c == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has &&
                                       FcCharSetHasChar(has, static_cast<FcChar32>(c)));
        choice.file = StringOf(match, FC_FILE);
        choice.index = IntegerOf(match, FC_INDEX, 0);
        choice.family = StringOf(match, FC_FAMILY);
        choice.found = covers && !choice.file.empty();
        // The configuration says when a face stands in for a bold it lacks (and then may report
        // the weight asked for, not the face's own).
        choice.embolden = bold && (BoolOf(match, FC_EMBOLDEN) ||
                                   IntegerOf(match, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD);
        choice.slant = italic && IntegerOf(match, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
        choice.fixedPitch = IntegerOf(match, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return choice;
}

}  // namespace

const FaceChoice& MatchFace(const LOGFONTW& record) {
    const bool bold = record.lfWeight >= 600;
    const bool italic = record.lfItalic != 0;
    const FaceRequest key{RequestedFamily(record), GenericFamily(record), bold, italic};
    FaceMatches& answers = Answers();
    if (const auto it = answers.find(key); it != answers.end()) return it->second;
    if (Kept()) {
        if (const auto it = Kept()->find(key); it != Kept()->end()) return answers.emplace(key, it->second).first->second;
    }

    FontConfigState& state = State();
    FaceChoice choice;
    if (state.available) {
        const std::string& name = std::get<0>(key);
        const std::string& generic = std::get<1>(key);
        choice = MatchFamilies(name, generic, bold, italic);
        // A face this machine lacks but whose metrics a free face copies: the copy keeps dialog
        // layouts measured in that face's units the size they were designed at.
        const StandIn* standIn = MetricStandIn(name);
        if (standIn && !SameFamily(choice.family, name)) {
            FaceChoice replacement = MatchFamilies(standIn->family, generic, bold, italic);
            if (replacement.found && SameFamily(replacement.family, standIn->family)) {
                choice = std::move(replacement);
                choice.emScale = standIn->emScale;
            }
        }
    }
    const FaceChoice& answer = answers.emplace(key, std::move(choice)).first->second;
    // Kept for the next start, with what the earlier ones asked.
    FaceMatches keep = Kept() ? *Kept() : FaceMatches{};
    for (const auto& [request, known] : answers) keep[request] = known;
    if (state.available) SaveFaceMatches(keep);
    return answer;
}

const FaceChoice& MatchFaceFor(const LOGFONTW& record, char32_t c) {
    FontConfigState& state = State();
    const bool bold = record.lfWeight >= 600;
    const bool italic = record.lfItalic != 0;
    const auto key = std::make_tuple(RequestedFamily(record), GenericFamily(record), bold, italic, c);
    if (const auto it = state.fallbacks.find(key); it != state.fallbacks.end()) return it->second;
    FaceChoice choice;
    if (state.available && c != 0) choice = MatchFamilies(std::get<0>(key), std::get<1>(key), bold, italic, c);
    return state.fallbacks.emplace(key, std::move(choice)).first->second;
}

const std::vector<FamilyEntry>& ListFamilies() {
    FontConfigState& state = State();
    if (state.familiesListed || !state.available) return state.families;
    state.familiesListed = true;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, static_cast<char*>(nullptr));
    if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
        std::map<std::string, bool> families;
        for (int i = 0; i < fonts->nfont; ++i) {
            const std::string family = StringOf(fonts->fonts[i], FC_FAMILY);
            if (family.empty()) continue;
            families[family] |= IntegerOf(fonts->fonts[i], FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
        }
        for (const auto& [family, fixed] : families) state.families.push_back(FamilyEntry{family, fixed});
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return state.families;
}

}  // namespace device
