#include "platform/kernel/settings/SettingsLineScan.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace device {
namespace {

constexpr std::array<bool, 256> HexTable = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("0123456789abcdefABCDEF")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsHex(char c) { return HexTable[static_cast<unsigned char>(c)]; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Eight bytes at a time: paths are long.
bool IsAscii(std::string_view bytes) {
    std::size_t i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
    return (high & 0x8080808080808080ull) == 0;
}

bool IsAsciiRoot(std::string_view path) {
    const std::string_view root = path.substr(0, path.find('\\'));
    using namespace std::string_view_literals;
    for (const std::string_view known : {"HKEY_CLASSES_ROOT"sv, "HKEY_CURRENT_USER"sv, "HKEY_LOCAL_MACHINE"sv}) {
        if (root.size() != known.size()) continue;
        if (root == known) return true;  // as written nearly always
        std::size_t i = 0;
        while (i < root.size() && (root[i] == known[i] || (root[i] >= 'a' && root[i] <= 'z' && root[i] - 0x20 == known[i]))) ++i;
        if (i == root.size()) return true;
    }
    return false;
}

// One physical line, trimmed as the parser trims it: blanks in front, blanks and carriage returns behind.
// `continued` when it ends in a backslash that joins the next line to it; the backslash is then not in it.
struct Piece {
    std::size_t start = 0, stop = 0, lineEnd = 0;
    bool continued = false;
    bool strandedBackslash = false;  // a last line ending in a backslash keeps it: left to the parser
};

// Lines are short: a call to memchr for each costs more than looking sixteen bytes at a time here.
std::size_t LineEnd(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    for (; from + 16 <= text.size(); from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline));
        if (found != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    const void* found = std::memchr(text.data() + from, '\n', text.size() - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
}

Piece TakePiece(std::string_view text, std::size_t from) {
    Piece piece;
    piece.lineEnd = LineEnd(text, from);
    std::size_t start = from, stop = piece.lineEnd;
    while (start < stop && IsBlank(text[start])) ++start;
    while (stop > start && (IsBlank(text[stop - 1]) || text[stop - 1] == '\r')) --stop;
    if (stop > start && text[stop - 1] == '\\') {
        piece.continued = piece.lineEnd + 1 < text.size();
        piece.strandedBackslash = !piece.continued;
        if (piece.continued) --stop;
    }
    piece.start = start;
    piece.stop = stop;
    return piece;
}

// Items of two hex digits parted by commas, blanks around them, across joined pieces; on success
// `scan` holds where the last piece ends.
bool ScanHexBytes(std::string_view text, Piece piece, std::size_t p, SettingsLineScan& scan) {
    enum { Before, High, After } state = Before;
    bool any = false;
    while (true) {
        const std::size_t stop = piece.stop;
        while (p < stop) {
            if (state == Before) {
                // The usual run: "xx," again and again.
                while (p + 3 <= stop && IsHex(text[p]) && IsHex(text[p + 1]) && text[p + 2] == ',') p += 3, any = true;
                if (p == stop) break;
            }
            const char c = text[p++];
            if (state == Before) {
                if (IsHex(c)) {
                    state = High;
                    any = true;
                } else if (!IsBlank(c)) {
                    return false;
                }
            } else if (state == High) {
                if (!IsHex(c)) return false;
                state = After;
            } else if (c == ',') {
                state = Before;
            } else if (!IsBlank(c)) {
                return false;
            }
        }
        if (!piece.continued) break;
        piece = TakePiece(text, piece.lineEnd + 1);
        if (piece.strandedBackslash) return false;
        p = piece.start;
        ++scan.lines;
    }
    scan.end = piece.lineEnd;
    // Nothing but blanks is no bytes; a trailing comma or a lone digit is left to the parser.
    return state == After || (state == Before && !any);
}

// True when the line is surely a good value; fills in `scan` as it goes.
bool ScanValue(std::string_view text, const Piece& piece, SettingsLineScan& scan) {
    std::size_t i = piece.start;
    const std::size_t stop = piece.stop;
    if (text[i] == '@') {
        ++i;
    } else {
        std::size_t close = i + 1;
        while (close < stop && text[close] != '"' && text[close] != '\\' && static_cast<unsigned char>(text[close]) < 0x80) ++close;
        if (close >= stop || text[close] != '"') return false;
        i = close + 1;
    }
    while (i < stop && IsBlank(text[i])) ++i;
    if (i >= stop || text[i] != '=') return false;
    ++i;
    while (i < stop && IsBlank(text[i])) ++i;
    const std::string_view rest = text.substr(i, stop - i);
    if (!rest.empty() && rest.front() == '"') {
        std::size_t close = 1;
        while (close < rest.size() && rest[close] != '"' && rest[close] != '\\' && static_cast<unsigned char>(rest[close]) < 0x80) ++close;
        return !piece.continued && close + 1 == rest.size() && rest[close] == '"';
    }
    if (rest.substr(0, 6) == "dword:") {
        std::size_t digits = 6;
        while (digits < rest.size() && IsBlank(rest[digits])) ++digits;
        const std::size_t first = digits;
        while (digits < rest.size() && IsHex(rest[digits])) ++digits;
        return !piece.continued && digits == rest.size() && digits > first && digits - first <= 8;
    }
    std::size_t bytes = 0;
    if (rest.substr(0, 4) == "hex:") {
        bytes = 4;
    } else if (rest.substr(0, 4) == "hex(") {
        std::size_t digits = 4;
        while (digits < rest.size() && IsHex(rest[digits])) ++digits;
        if (digits == 4 || digits > 12 || rest.substr(digits, 2) != "):") return false;
        bytes = digits + 2;
    } else {
        return false;
    }
    return ScanHexBytes(text, piece, i + bytes, scan);
}

}  // namespace

SettingsLineScan ScanSettingsLine(std::string_view text, std::size_t from) {
    const Piece piece = TakePiece(text, from);
    SettingsLineScan scan;
    scan.end = piece.lineEnd;
    scan.lines = 1;
    if (piece.strandedBackslash) return scan;  // unsure
    const std::size_t size = piece.stop - piece.start;
    if (size == 0 && !piece.continued) {
        scan.kind = SettingsLineScan::Blank;
        return scan;
    }
    const char first = text[piece.start];
    if (first == ';' && !piece.continued) {
        scan.kind = SettingsLineScan::Blank;
        return scan;
    }
    if (first == '[' && !piece.continued && size >= 3 && text[piece.stop - 1] == ']') {
        const std::string_view path = text.substr(piece.start + 1, size - 2);
        if (!IsAscii(path)) return scan;  // unsure
        if (!IsAsciiRoot(path)) return scan;  // unsure
        scan.kind = SettingsLineScan::Header;
        scan.path = path;
        return scan;
    }
    if ((first == '"' || first == '@') && ScanValue(text, piece, scan)) {
        scan.kind = SettingsLineScan::Value;
        return scan;
    }
    return scan;  // unsure
}

}  // namespace device
