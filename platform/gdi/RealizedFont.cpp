/*
 * Turns a font record and a dpi into a sized FreeType face with Windows-style metrics, and renders
 * its glyphs on demand. Realize matches a face, works out the em, opens the face, computes the
 * metrics and caches the result. From then on GlyphOf renders a character the first time it is
 * asked for, with Render taking the face from FaceFor, which may be a fallback. Without a usable
 * face the font still works, with estimated metrics and blank glyphs.
 */
#include "platform/gdi/RealizedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/gdi/FontMatcher.h"

namespace device {
namespace {

constexpr int MaxEmPixels = 512;  // a hostile record must not ask for glyphs of megabytes

// Starts FreeType on first use and keeps it for the life of the process. A failure is kept as
// null, and Realize then opens no face.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) created = nullptr;
        return created;
    }();
    return library;
}

// FreeType counts these lengths in 1/64 pixel. A value of 65 gives 2 here and 1 in Round26.
int Ceil26(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int Round26(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

// Owns one FreeType face together with the synthetic styles to apply to its glyphs. A null face is
// a valid state: it stands for a font without a face or a fallback that could not be opened.
struct RealizedFont::Face {
    FT_Face face = nullptr;
    bool embolden = false;
    bool slant = false;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

RealizedFont::RealizedFont() : low(256), lowLoaded(256, false) {}
// Defined here because deleting a Face needs its full definition, which the header does not have.
RealizedFont::~RealizedFont() = default;

bool RealizedFont::HasFace() const { return face && face->face; }

int RealizedFont::RequestedEmPixels(const LOGFONTW& record, int dpi) {
    const long long height = record.lfHeight;
    // A negative height is an em already, and a positive one is taken as it stands. Height 0 at 96
    // dpi gives (864 + 36) / 72 = 12. The wide type lets the smallest LONG be negated.
    long long em = height < 0 ? -height : height > 0 ? height : (9LL * dpi + 36) / 72;
    return static_cast<int>(std::clamp(em, 1LL, static_cast<long long>(MaxEmPixels)));
}

std::shared_ptr<RealizedFont> RealizedFont::Realize(const LOGFONTW& record, int dpi) {
    // A positive height asks for a cell, which only the face can turn into an em; the key keeps the two apart.
    using Key = std::tuple<std::string, int, bool, int, bool, bool, LONG, bool, bool, bool, double>;
    // The map is never deleted, so cached fonts and their faces are not torn down at exit.
    static auto* cache = new std::map<Key, std::shared_ptr<RealizedFont>>;
    const FaceChoice& choice = MatchFace(record);
    const bool cellHeight = record.lfHeight > 0;
    // A cell may be taller than the largest em, so it is capped at 2048 here and brought down to
    // the em limit after the conversion.
    const int requested = cellHeight ? static_cast<int>(std::min<LONG>(record.lfHeight, 4 * MaxEmPixels))
                                     : RequestedEmPixels(record, dpi);
    // Weights count only as bold or not, so 400 and 500 share a font. Underline and strike-out do
    // not change the glyphs but are part of the key because the metrics report them.
    const Key key{choice.file,      choice.index,         cellHeight,
                  requested,        choice.embolden,      choice.slant,
                  record.lfWeight >= 600 ? FW_BOLD : FW_NORMAL, record.lfItalic != 0,
                  record.lfUnderline != 0, record.lfStrikeOut != 0, choice.emScale};
    if (const auto it = cache->find(key); it != cache->end()) return it->second;

    int em = cellHeight ? std::clamp(requested, 1, MaxEmPixels) : requested;
    FT_Face face = nullptr;
    if (choice.found && Library() && FT_New_Face(Library(), choice.file.c_str(), choice.index, &face) != 0)
        face = nullptr;
    if (face && cellHeight && FT_IS_SCALABLE(face) && face->ascender - face->descender > 0) {
        // The descender is negative, so the difference is the full cell. With 1900, -500 and 2000
        // units per em the cell is 1.2 em, and a requested height of 24 gives an em of 20.
        const double cell = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
        em = std::clamp(static_cast<int>(requested / cell + 0.5), 1, MaxEmPixels);
    }
    if (choice.emScale != 1.0 && dpi > 0) {
        // Rounded at the 96-dpi size, so that twice the dpi gives exactly twice the glyphs.
        const double at96 = std::round(em * choice.emScale * 96.0 / dpi);
        // With em 24 at 192 dpi and a scale of 1.2, at96 is 14.4 rounded to 14 and em becomes 28,
        // where rounding directly would give 29.
        em = std::clamp(static_cast<int>(std::lround(at96 * dpi / 96.0)), 1, MaxEmPixels);
    }
    std::shared_ptr<RealizedFont> font(new RealizedFont);
    font->face = std::make_unique<Face>();
    font->request = record;
    font->emPixels = em;
    // The font takes ownership once the face accepts the size; otherwise the face is closed at
    // once and the font goes on without one.
    if (face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0) {
        font->face->face = face;
        font->face->embolden = choice.embolden;
        font->face->slant = choice.slant;
        font->family = choice.family;
    } else if (face) {
        FT_Done_Face(face);
    }
    // Must follow the assignments above, since measuring can render glyphs, which uses the face,
    // the request and emPixels.
    font->ComputeMetrics(record, em);
    // A font without a face is cached too, so opening is not tried again for the same key.
    cache->emplace(key, font);
    return font;
}

void RealizedFont::ComputeMetrics(const LOGFONTW& record, int em) {
    TEXTMETRICW& m = metrics;
    m.tmWeight = record.lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
    m.tmItalic = record.lfItalic ? 1 : 0;
    m.tmUnderlined = record.lfUnderline ? 1 : 0;
    m.tmStruckOut = record.lfStrikeOut ? 1 : 0;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFFFC;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
    m.tmCharSet = ANSI_CHARSET;
    if (!HasFace()) {
        // Estimates from the em alone: 20 gives ascent 20, descent 4, height 24 and average width
        // 10.
        m.tmAscent = em;
        m.tmDescent = std::max(1, em / 5);
        m.tmHeight = m.tmAscent + m.tmDescent;
        m.tmInternalLeading = m.tmHeight - em;
        m.tmAveCharWidth = std::max(1, (em + 1) / 2);
        m.tmMaxCharWidth = em;
        m.tmPitchAndFamily = record.lfPitchAndFamily & 0xF0;
        return;
    }
    FT_Face f = face->face;
    const FT_Size_Metrics& size = f->size->metrics;
    m.tmAscent = Ceil26(size.ascender);
    // FreeType gives the descender as negative below the baseline, while tmDescent is a positive
    // distance.
    m.tmDescent = Ceil26(-size.descender);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max(0, m.tmHeight - em);
    m.tmExternalLeading = std::max(0, Round26(size.height) - m.tmHeight);
    m.tmMaxCharWidth = Ceil26(size.max_advance);
    const bool fixed = FT_IS_FIXED_WIDTH(f) != 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (fixed) {
        m.tmAveCharWidth = Advance(U'0');
    } else if (os2 && os2->xAvgCharWidth > 0 && f->units_per_EM > 0) {
        // The average is in font units: 1000 of 2000 units per em at em 16 gives 8 pixels.
        m.tmAveCharWidth = static_cast<LONG>(std::lround(static_cast<double>(os2->xAvgCharWidth) * em / f->units_per_EM));
    } else {
        m.tmAveCharWidth = Advance(U'x');
    }
    m.tmAveCharWidth = std::max<LONG>(1, m.tmAveCharWidth);
    m.tmMaxCharWidth = std::max(m.tmMaxCharWidth, m.tmAveCharWidth);
    // Latin text faces say in their classification whether they have serifs (styles 2-10) or not
    // (11-13); the name is the guess for faces that do not.
    BYTE family = FF_SWISS;
    // FreeType marks a missing OS/2 table with version 0xFFFF, and its classification is then
    // ignored.
    const bool latinText = os2 && os2->version != 0xFFFF && os2->panose[0] == 2;
    if (fixed) {
        family = FF_MODERN;
    } else if (latinText && os2->panose[1] >= 2 && os2->panose[1] <= 10) {
        family = FF_ROMAN;
    } else if (!latinText && this->family.find("Serif") != std::string::npos &&
               this->family.find("Sans") == std::string::npos) {
        family = FF_ROMAN;
    }
    // The platform's inverted sense: the bit is set for a variable-pitch font.
    m.tmPitchAndFamily = static_cast<BYTE>(family | (fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE);
    if (FT_IS_SCALABLE(f) && f->units_per_EM > 0) {
        const double scale = static_cast<double>(em) / f->units_per_EM;
        // The underline position is negative below the baseline, hence the sign change. At -150 of
        // 2000 units and em 20 the offset is 1.5, rounded to 2. A face that is not scalable keeps
        // the default of 1.
        underlineOffset = std::max(1, static_cast<int>(std::lround(-f->underline_position * scale)));
        lineThickness = std::max(1, static_cast<int>(std::lround(f->underline_thickness * scale)));
    }
}

// Renders each character once and returns a reference into the cache. It stays valid as more
// glyphs arrive, since low is not resized and an unordered_map does not move its elements.
const Glyph& RealizedFont::GlyphOf(char32_t c) {
    if (c < 256) {
        if (!lowLoaded[c]) {
            low[c] = Render(c);
            lowLoaded[c] = true;
        }
        return low[c];
    }
    const auto it = high.find(c);
    if (it != high.end()) return it->second;
    return high.emplace(c, Render(c)).first->second;
}

// Needs a font with a face. The glyph index belongs to the face returned; when no fallback helps,
// that is the font's own face with index 0, the missing-glyph picture.
RealizedFont::Face* RealizedFont::FaceFor(char32_t c, unsigned& glyphIndex) {
    glyphIndex = FT_Get_Char_Index(face->face, c);
    // Control characters and lone surrogates (bytes a file's code page could not decode) have no
    // glyph anywhere; asking fontconfig for them would be wasted.
    if (glyphIndex != 0 || c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000)) return face.get();
    const FaceChoice& choice = MatchFaceFor(request, c);
    if (!choice.found) return face.get();
    // Characters that lead to the same file and index share one opened face. The slot is filled
    // even when opening fails, so its null face stops later attempts.
    auto& slot = fallbacks[{choice.file, choice.index}];
    if (!slot) {
        slot = std::make_unique<Face>();
        FT_Face opened = nullptr;
        if (FT_New_Face(Library(), choice.file.c_str(), choice.index, &opened) == 0) {
            if (FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(emPixels)) == 0) {
                slot->face = opened;
                slot->embolden = choice.embolden;
                slot->slant = choice.slant;
            } else {
                FT_Done_Face(opened);
            }
        }
    }
    if (!slot->face) return face.get();
    const FT_UInt index = FT_Get_Char_Index(slot->face, c);
    if (index == 0) return face.get();
    glyphIndex = index;
    return slot.get();
}

Glyph RealizedFont::Render(char32_t c) {
    Glyph glyph;
    if (!HasFace()) {
        // Blank, but as wide as the average, so text still takes up room.
        glyph.advance = metrics.tmAveCharWidth;
        return glyph;
    }
    unsigned index = 0;
    Face* drawing = FaceFor(c, index);
    FT_Face f = drawing->face;
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return glyph;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Both styles change the outline, so they come before rendering. The advance is read after
        // them because emboldening widens it.
        if (drawing->slant) FT_GlyphSlot_Oblique(slot);
        if (drawing->embolden) FT_GlyphSlot_Embolden(slot);
    }
    glyph.advance = Round26(slot->advance.x);
    // An embedded bitmap needs no rendering. If rendering fails, the glyph keeps its advance and
    // has no picture.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        // FreeType rows may be padded, so the source steps by pitch while the copy is packed to
        // the glyph's width.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width);
        for (int x = 0; x < glyph.width; ++x) {
            // One bit per pixel, highest bit first: x 10 tests 0x20 in byte 1. Pixel modes other
            // than these two leave the coverage at zero.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[x] = row[x];
        }
    }
    return glyph;
}

}  // namespace device
