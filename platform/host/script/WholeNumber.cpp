/*
 * Parses a decimal int strictly, accepting the text only if from_chars consumes all of it.
 */
#include "platform/host/script/WholeNumber.h"

#include <charconv>

namespace device {

std::optional<int> ParseWholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, problem] = std::from_chars(text.data(), end, value);
    // "12x" stops early and "99999999999" overflows; both give nullopt.
    if (problem != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace device
