#include "platform/host/sdl/LineEnds.h"

namespace device {

namespace {

// Every line end of any kind, written as `end`; the text between line ends is copied in runs.
std::u16string WithLineEnds(const std::u16string& text, const std::u16string& end) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = data[i];
        if (unit != u'\r' && unit != u'\n') continue;
        out.append(data + from, i - from);
        out += end;
        if (unit == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    out.append(data + from, size - from);
    return out;
}

}  // namespace

std::u16string ToDesktopLineEnds(const std::u16string& text) { return WithLineEnds(text, u"\n"); }
std::u16string ToDeviceLineEnds(const std::u16string& text) { return WithLineEnds(text, u"\r\n"); }

}  // namespace device
