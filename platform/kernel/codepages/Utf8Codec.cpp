/*
 * Converts between UTF-8 bytes and UTF-16 units one character at a time. The whole-string
 * functions loop over the step functions and drop what each step consumed. One lead-byte table and
 * one prefix check serve both the decoder and the test for a cut-off tail, so the two agree on
 * what is well formed. The encoder turns an escape unit back into its single byte.
 */
#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Number of bytes a lead byte announces and the range its second byte must fall into, so that
// overlongs, surrogates and values past U+10FFFF are rejected at the second byte.
struct LeadInfo {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

// ED has to be tested before the E1-EF range, which would otherwise give it the full second-byte
// range and let encoded surrogates through. ASCII, continuation bytes, C0, C1 and F5-FF fall to
// the last line, where length 0 means that no multi-byte sequence starts here.
LeadInfo InfoForLead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// How many bytes from the start of bytes form a valid prefix of the sequence its lead begins.
int ValidPrefixLength(std::string_view bytes, const LeadInfo& info) {
    int available = static_cast<int>(bytes.size());
    // A lone lead is a valid prefix of length 1; returning here also keeps bytes[1] in bounds.
    if (available < 2) return available;
    unsigned char second = static_cast<unsigned char>(bytes[1]);
    // Only the second byte has a range that depends on the lead; later ones need only be
    // continuation bytes.
    if (second < info.secondLow || second > info.secondHigh) return 1;
    int n = 2;
    while (n < info.length && n < available && IsContinuation(static_cast<unsigned char>(bytes[n]))) ++n;
    return n;
}

}  // namespace

Utf8Step DecodeUtf8Step(std::string_view bytes) {
    unsigned char lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {1, {static_cast<char16_t>(lead), 0}, 1, false};
    LeadInfo info = InfoForLead(lead);
    // Only the lead is escaped, and decoding resumes at the very next byte: E2 82 41 gives U+DCE2,
    // U+DC82, then 'A'.
    if (info.length == 0 || ValidPrefixLength(bytes, info) < info.length) {
        return {1, {EscapeUnitForByte(lead), 0}, 1, true};
    }
    // The mask keeps the lead's payload bits: for length 3 it is 0x0F, so E2 82 AC builds 0x2,
    // 0x82, 0x20AC.
    char32_t value = lead & (0xFF >> (info.length + 1));
    for (int i = 1; i < info.length; ++i) value = (value << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    std::size_t used = static_cast<std::size_t>(info.length);
    if (value < 0x10000) return {used, {static_cast<char16_t>(value), 0}, 1, false};
    // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and so gives D83D DE00.
    value -= 0x10000;
    return {used, {static_cast<char16_t>(0xD800 + (value >> 10)), static_cast<char16_t>(0xDC00 + (value & 0x3FF))}, 2,
            false};
}

int Utf8TrailingPartial(std::string_view bytes) {
    std::size_t size = bytes.size();
    // Three bytes back is enough, since an incomplete sequence of at most four bytes has at most
    // three present.
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        std::string_view tail = bytes.substr(size - back);
        unsigned char lead = static_cast<unsigned char>(tail[0]);
        if (IsContinuation(lead)) continue;
        LeadInfo info = InfoForLead(lead);
        // The nearest byte that is not a continuation decides. E2 82 gives 2; E2 82 AC is complete
        // and gives 0; E0 80 can never become valid and gives 0.
        if (info.length > static_cast<int>(back) && ValidPrefixLength(tail, info) == static_cast<int>(back)) {
            return static_cast<int>(back);
        }
        return 0;
    }
    return 0;
}

int EncodeUtf8Step(std::u16string_view units, char* out, int& byteCount) {
    char32_t unit = units[0];
    int consumed = 1;
    char32_t value = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // Pairing comes before the escape test, so a high surrogate followed by U+DC80 is encoded
        // as one character, not as a byte escape. A return of 0 leaves out and byteCount
        // untouched.
        if (units.size() < 2 || units[1] < 0xDC00 || units[1] > 0xDFFF) return 0;
        value = 0x10000 + ((unit - 0xD800) << 10) + (units[1] - 0xDC00);
        consumed = 2;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!IsByteEscapeUnit(static_cast<char16_t>(unit))) return 0;
        out[0] = static_cast<char>(unit - EscapeUnitBase);
        byteCount = 1;
        return 1;
    }
    // The shortest form is chosen for each value, as the decoder rejects overlong ones.
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
        byteCount = 1;
    } else if (value < 0x800) {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        byteCount = 2;
    } else if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        byteCount = 3;
    } else {
        out[0] = static_cast<char>(0xF0 | (value >> 18));
        out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (value & 0x3F));
        byteCount = 4;
    }
    return consumed;
}

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string out;
    // This is an upper bound: no step yields more units than it uses bytes.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        Utf8Step step = DecodeUtf8Step(bytes);
        out.append(step.units, static_cast<std::size_t>(step.unitCount));
        bytes.remove_prefix(step.bytesUsed);
    }
    return out;
}

bool EncodeUtf8(std::u16string_view units, std::string& out) {
    out.clear();
    // This is only a starting size, since one unit can take three bytes.
    out.reserve(units.size());
    while (!units.empty()) {
        char bytes[4];
        int count = 0;
        int consumed = EncodeUtf8Step(units, bytes, count);
        if (consumed == 0) return false;
        out.append(bytes, static_cast<std::size_t>(count));
        units.remove_prefix(static_cast<std::size_t>(consumed));
    }
    return true;
}

}  // namespace device
