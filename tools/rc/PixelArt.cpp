/*
 * Turns pixel-art text into PixelImage records, line by line in a single pass. Run loops over the
 * image blocks; ParseImage reads one block's size, palette and rows, and calls ParseColour for
 * each palette line. The palette has to come before the rows, because each row character is
 * translated at once into the index its colour line was given. The methods share the input stream
 * and the line counter that Fail puts into its errors.
 */
#include "tools/rc/PixelArt.h"

#include <array>
#include <sstream>

namespace rc {

namespace {

class PixelArtParser {
public:
    PixelArtParser(const std::string& text, const std::string& fileName) : input(text), fileName(fileName) {}

    std::vector<PixelImage> Run() {
        std::string line;
        while (NextLine(line)) {
            if (IsBlankOrComment(line)) continue;
            std::istringstream words(line);
            std::string keyword;
            words >> keyword;
            if (keyword != "image") Fail("expected 'image', found '" + keyword + "'");
            ParseImage(words);
        }
        if (images.empty()) Fail("no image in the file");
        return std::move(images);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw CompileError({fileName, lineNumber}, message); }

    // Counts a line only when one was read, so an error at the end of the text names the last
    // line. A trailing carriage return is dropped; otherwise the rows of a CRLF file would measure
    // one character too wide.
    bool NextLine(std::string& line) {
        if (!std::getline(input, line)) return false;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    static bool IsBlankOrComment(const std::string& line) {
        const auto first = line.find_first_not_of(" \t");
        return first == std::string::npos || line[first] == '#';
    }

    void ParseImage(std::istringstream& words) {
        long width = 0, height = 0, depth = 0;
        std::string rest;
        // The read into rest has to fail: a fourth word on the line is an error.
        if (!(words >> width >> height >> depth) || (words >> rest))
            Fail("expected 'image WIDTH HEIGHT BITS'");
        if (width < 1 || width > 256 || height < 1 || height > 256) Fail("image size must be 1 to 256 pixels");
        if (depth != 4 && depth != 8) Fail("bits per pixel must be 4 or 8");

        PixelImage image;
        image.width = static_cast<std::uint16_t>(width);
        image.height = static_cast<std::uint16_t>(height);
        image.bitsPerPixel = static_cast<std::uint16_t>(depth);
        // Maps a character's byte value to its palette index, -1 while undefined. It starts afresh
        // for each image.
        std::array<int, 256> indexOf;
        indexOf.fill(-1);

        std::string line;
        for (;;) {
            if (!NextLine(line)) Fail("image ends before its pixels");
            if (IsBlankOrComment(line)) continue;
            std::istringstream entry(line);
            std::string keyword;
            entry >> keyword;
            if (keyword == "pixels") break;
            if (keyword != "colour") Fail("expected 'colour' or 'pixels', found '" + keyword + "'");
            ParseColour(entry, image, indexOf);
        }
        if (image.palette.empty()) Fail("image has no colours");

        // Rows are taken raw, without skipping blank or comment lines, since '#' may itself be a
        // palette character. Trailing spaces count toward the width.
        for (int row = 0; row < height; ++row) {
            if (!NextLine(line)) Fail("image has fewer than " + std::to_string(height) + " rows");
            if (static_cast<long>(line.size()) != width)
                Fail("row is " + std::to_string(line.size()) + " characters wide, not " + std::to_string(width));
            for (char c : line) {
                const int index = indexOf[static_cast<unsigned char>(c)];
                if (index < 0) Fail(std::string("character '") + c + "' is not in the palette");
                image.pixels.push_back(static_cast<std::uint8_t>(index));
            }
        }
        // The closing line must follow the last row directly. It may be indented, but nothing may
        // come after the word.
        if (!NextLine(line) || line.find_first_not_of(" \t") == std::string::npos ||
            line.substr(line.find_first_not_of(" \t")) != "end")
            Fail("expected 'end' after " + std::to_string(height) + " rows");
        images.push_back(std::move(image));
    }

    void ParseColour(std::istringstream& entry, PixelImage& image, std::array<int, 256>& indexOf) {
        std::string symbol, value, rest;
        if (!(entry >> symbol >> value) || (entry >> rest)) Fail("expected 'colour CHARACTER VALUE'");
        if (symbol.size() != 1 || static_cast<unsigned char>(symbol[0]) < 0x21 ||
            static_cast<unsigned char>(symbol[0]) > 0x7E)
            Fail("a colour is named by one printable character");
        const auto key = static_cast<unsigned char>(symbol[0]);
        if (indexOf[key] >= 0) Fail("colour '" + symbol + "' is defined twice");
        // 4 bits allow 1 << 4 = 16 colours. At 8 bits the limit is 256, but the 94 characters from
        // 0x21 to 0x7E run out first.
        if (image.palette.size() >= (1u << image.bitsPerPixel))
            Fail("more than " + std::to_string(1u << image.bitsPerPixel) + " colours for this depth");
        std::uint32_t colour = 0;
        if (value != "transparent") {
            // Checking length and digits first keeps stoul from throwing or from accepting a sign
            // or 0x prefix; eight digits just fit 32 bits.
            if ((value.size() != 6 && value.size() != 8) || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                Fail("colour value must be RRGGBB, AARRGGBB or transparent");
            colour = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
            // Six digits mean opaque: FF0000 becomes 0xFFFF0000, while 80FF0000 keeps its own
            // alpha.
            if (value.size() == 6) colour |= 0xFF000000u;
        }
        // The index is the palette size before the push, so the first colour gets 0.
        indexOf[key] = static_cast<int>(image.palette.size());
        image.palette.push_back(colour);
    }

    std::istringstream input;
    // Refers to the caller's string, so the parser must not outlive it.
    const std::string& fileName;
    int lineNumber = 0;
    std::vector<PixelImage> images;
};

}  // namespace

std::vector<PixelImage> ParsePixelArt(const std::string& text, const std::string& fileName) {
    return PixelArtParser(text, fileName).Run();
}

}  // namespace rc
