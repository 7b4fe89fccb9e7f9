#include "platform/host/sdl/LineEnds.h"

namespace device {

namespace {

// Every line end of any kind, written as `end`.
std::u16string WithLineEnds(const std::u16string& text, const std::u16string& end) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += end;
        } else if (unit == u'\n') {
            out += end;
        } else {
            out += unit;
        }
    }
    return out;
}

}  // namespace

std::u16string ToDesktopLineEnds(const std::u16string& text) { return WithLineEnds(text, u"\n"); }
std::u16string ToDeviceLineEnds(const std::u16string& text) { return WithLineEnds(text, u"\r\n"); }

}  // namespace device
