/*
 * Converts between the text of a dialog field and a 32-bit value carried in a UINT, where a signed
 * number keeps its two's complement bits. Signed "-12abc" parses to 4294967284, and formatting
 * that as signed gives "-12".
 */
#include "platform/user/dialogs/DialogNumber.h"

#include <cstdint>
#include <limits>

namespace device {

DialogNumber ParseDialogNumber(std::u16string_view text, bool isSigned) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    // A plus sign is accepted in both modes; an unsigned "-5" stops at the minus and fails for
    // lack of digits.
    if (isSigned && i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    } else if (!isSigned && i < text.size() && text[i] == u'+') {
        ++i;
    }
    const std::size_t digitsStart = i;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further, to 2147483648.
    const std::uint64_t limit = isSigned ? (negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1)
                                         : std::numeric_limits<std::uint32_t>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - u'0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > limit) return {};
    }
    if (i == digitsStart) return {};
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return DialogNumber{static_cast<UINT>(value), true};
}

std::u16string FormatDialogNumber(UINT value, bool isSigned) {
    const bool negative = isSigned && static_cast<std::int32_t>(value) < 0;
    // Widened before negating, because -2147483648 has no positive 32-bit counterpart.
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(static_cast<std::int32_t>(value)))
                                       : value;
    std::u16string digits;
    // Runs at least once, so 0 gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

}  // namespace device
