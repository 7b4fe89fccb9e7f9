// A font made real: a FreeType face at a pixel size with its metrics and a cache of rendered glyphs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/api/gdi.h"

namespace device {

struct Glyph {
    int left = 0;  // from the pen position to the coverage's first column
    int top = 0;   // from the baseline up to the coverage's first row
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;  // width * height grey levels
};

class RealizedFont {
public:
    // Shared between all fonts that come to the same face and size.
    static std::shared_ptr<RealizedFont> Realize(const LOGFONTW& record, int dpi);

    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    const TEXTMETRICW& Metrics() const { return metrics; }
    const std::string& Family() const { return family; }  // empty without a face
    bool HasFace() const;
    int UnderlineOffset() const { return underlineOffset; }  // below the baseline
    int LineThickness() const { return lineThickness; }

    const Glyph& GlyphOf(char32_t c);
    int Advance(char32_t c) { return GlyphOf(c).advance; }

    // The em size in pixels a record asks for at the dpi, before any face is known (height 0: 9 points).
    static int RequestedEmPixels(const LOGFONTW& record, int dpi);

private:
    struct Face;
    RealizedFont();
    void ComputeMetrics(const LOGFONTW& record, int emPixels);
    Glyph Render(char32_t c);
    // The face that draws `c`: this font's own, else the fallback fontconfig names for it.
    Face* FaceFor(char32_t c, unsigned& glyphIndex);

    std::unique_ptr<Face> face;
    LOGFONTW request{};
    int emPixels = 0;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> fallbacks;  // by file and index
    std::string family;
    TEXTMETRICW metrics{};
    int underlineOffset = 1;
    int lineThickness = 1;
    std::vector<Glyph> low;  // code points below 256
    std::vector<bool> lowLoaded;
    std::unordered_map<char32_t, Glyph> high;
};

}  // namespace device
