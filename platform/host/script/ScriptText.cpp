/*
 * Converts script text between UTF-8, the device's UTF-16 and a printable ASCII form with escapes.
 * What EscapeForPrint writes without a quote, UnescapeScriptText turns back into the same units;
 * an escaped quote, however, is an unknown escape to it.
 */
#include "platform/host/script/ScriptText.h"

#include <cstdio>

#include "platform/api/kernel.h"

namespace device {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::u16string WideFromUtf8(std::string_view text) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    // Otherwise the first call measures and the second fills the buffer.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(needed > 0 ? needed : 0), u'\0');
    if (!out.empty()) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), needed);
    return out;
}

std::string Utf8FromWide(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A surrogate pair has to be encoded in one call, as neither half is a character by
        // itself. Going one character at a time keeps all that precedes a failure.
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] < 0xE000;
        const int units = pair ? 2 : 1;
        // Four bytes hold the longest UTF-8 sequence: D83D DE00 becomes F0 9F 98 80.
        char bytes[4];
        const int count = WideCharToMultiByte(CP_UTF8, 0, text.data() + i, units, bytes, 4, nullptr, nullptr);
        if (count <= 0) break;
        out.append(bytes, static_cast<std::size_t>(count));
        i += static_cast<std::size_t>(units);
    }
    return out;
}

std::optional<std::u16string> UnescapeScriptText(std::string_view text, std::string& error) {
    std::string plain;  // UTF-8 runs between escapes
    std::u16string out;
    // Bytes are gathered and converted as a run, since one character may span several of them.
    auto flush = [&] {
        out += WideFromUtf8(plain);
        plain.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (i + 1 == text.size()) {
            error = "a backslash ends the text (write \\\\ for one)";
            return std::nullopt;
        }
        const char what = text[++i];
        // The pending run must reach out before the escape's own unit, or the two would change
        // places.
        flush();
        switch (what) {
            case 'r': out += u'\r'; break;
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case '\\': out += u'\\'; break;
            case 'u': {
                int value = 0;
                for (int k = 1; k <= 4; ++k) {
                    // Running past the end of the text counts as a bad digit.
                    const int digit = i + static_cast<std::size_t>(k) < text.size() ? HexValue(text[i + static_cast<std::size_t>(k)]) : -1;
                    if (digit < 0) {
                        error = "\\u needs four hex digits";
                        return std::nullopt;
                    }
                    value = value * 16 + digit;
                }
                // i stands on the 'u'; this moves it to the last digit, and the loop's own step
                // goes past it.
                i += 4;
                out += static_cast<char16_t>(value);
                break;
            }
            default:
                error = std::string("unknown escape \\") + what;
                return std::nullopt;
        }
    }
    flush();
    return out;
}

std::string EscapeForPrint(std::u16string_view text, char quote) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        switch (unit) {
            case u'\r': out += "\\r"; continue;
            case u'\n': out += "\\n"; continue;
            case u'\t': out += "\\t"; continue;
            case u'\\': out += "\\\\"; continue;
            default: break;
        }
        if (quote != 0 && unit == static_cast<char16_t>(quote)) {
            out += '\\';
            out += quote;
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            char buffer[8];
            // Six characters and the terminator fit in the 8 bytes. A surrogate pair prints as two
            // escapes, one for each unit.
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
            out += buffer;
        }
    }
    return out;
}

}  // namespace device
