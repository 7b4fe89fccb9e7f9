/*
 * Formats wide text from a printf-style format into a buffer of fixed size. wvnsprintfW walks the
 * format, fills a Directive with the flags, width, precision and modifiers of each conversion,
 * then passes the argument to PutPadded or PutNumber. Both write through one Sink, which drops
 * what does not fit and remembers that it did. The result is the length written, or -1 when the
 * text was cut or the buffer or format was unusable.
 */
#include <cstdint>
#include <type_traits>

#include "platform/api/kernel.h"

namespace {

// Appends into the caller's buffer, keeping room for the terminator and noting a cut.
class Sink {
public:
    // One unit is held back for the terminator, so a size of 10 leaves a limit of 9. The size must
    // be at least 1, which wvnsprintfW checks before it builds a Sink.
    Sink(LPWSTR buffer, int size) : buffer(buffer), limit(size - 1) {}

    void Put(WCHAR c) {
        if (length < limit) {
            buffer[length++] = c;
        } else {
            cut = true;
        }
    }
    void Repeat(WCHAR c, int count) {
        for (int i = 0; i < count; ++i) Put(c);
    }
    int Finish() {
        // Put never lets length pass limit, so this index is inside the buffer. Cut text is still
        // terminated and readable, although the result is -1.
        buffer[length] = 0;
        return cut ? -1 : length;
    }

private:
    LPWSTR buffer;
    int limit;
    int length = 0;
    bool cut = false;
};

struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    bool alternate = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: a precision of 0 prints no text for
    // %s and no digits for the number zero.
    int precision = -1;
    bool narrow = false;  // the h modifier: %hs and %hc take single-byte text
};

// Characters are widened one by one, so a %hs text goes out as single bytes.
template <typename Char>
void PutPadded(Sink& sink, const Directive& directive, const Char* text, int length) {
    int padding = directive.width > length ? directive.width - length : 0;
    if (!directive.leftAlign) sink.Repeat(u' ', padding);
    // Going through the unsigned type keeps byte 0xE9 as 0x00E9; a signed char would be
    // sign-extended to 0xFFE9.
    for (int i = 0; i < length; ++i) sink.Put(static_cast<WCHAR>(static_cast<std::make_unsigned_t<Char>>(text[i])));
    if (directive.leftAlign) sink.Repeat(u' ', padding);
}

template <typename Char>
int TextLength(const Char* text, int precision) {
    int length = 0;
    while (text[length] != 0 && (precision < 0 || length < precision)) ++length;
    return length;
}

// Lays a number out as spaces, sign or 0x, zeros, digits, then trailing spaces. For %#08x and 255
// the digits are "ff" and the prefix "0x", so body is 4, padding is 4, and the zero fill goes
// after the prefix: 0x0000ff.
void PutNumber(Sink& sink, const Directive& directive, std::uint32_t magnitude, bool negative, unsigned base, bool upper) {
    WCHAR digits[16];
    int count = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The digits come out lowest first and are put in reverse later. The body runs at least once,
    // so zero yields one digit.
    do {
        digits[count++] = static_cast<WCHAR>(set[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    if (directive.precision == 0 && count == 1 && digits[0] == u'0') count = 0;

    WCHAR prefix[2];
    int prefixLength = 0;
    if (negative) prefix[prefixLength++] = u'-';
    if (directive.alternate && base == 16 && count > 0) {
        prefix[prefixLength++] = u'0';
        prefix[prefixLength++] = upper ? u'X' : u'x';
    }
    int precisionZeros = directive.precision > count ? directive.precision - count : 0;
    int body = prefixLength + precisionZeros + count;
    int padding = directive.width > body ? directive.width - body : 0;
    // Left alignment or an explicit precision overrides the 0 flag, so %05.2d of 7 gives three
    // spaces and then 07.
    bool zeroFill = directive.zeroPad && !directive.leftAlign && directive.precision < 0;

    if (!directive.leftAlign && !zeroFill) sink.Repeat(u' ', padding);
    for (int i = 0; i < prefixLength; ++i) sink.Put(prefix[i]);
    if (zeroFill) sink.Repeat(u'0', padding);
    sink.Repeat(u'0', precisionZeros);
    for (int i = count - 1; i >= 0; --i) sink.Put(digits[i]);
    if (directive.leftAlign) sink.Repeat(u' ', padding);
}

int ReadCount(LPCWSTR& p, va_list& args) {
    if (*p == u'*') {
        ++p;
        // A star takes its value from the arguments, so width, precision and value must be read in
        // format order. The value may be negative, which the caller handles.
        return va_arg(args, int);
    }
    int value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // Further digits are skipped once the value reaches 100000, which keeps it below 1000000
        // and prevents overflow. A width of 1234567 is read as 123456, with the pointer still
        // moved past the last digit.
        if (value < 100000) value = value * 10 + (*p - u'0');
        ++p;
    }
    return value;
}

}  // namespace

int wvnsprintfW(LPWSTR buffer, int size, LPCWSTR format, va_list argsIn) {
    if (buffer == nullptr || size < 1) return -1;
    if (format == nullptr) {
        buffer[0] = 0;
        return -1;
    }
    va_list args;
    // Reading from a copy leaves the caller's own argument list where it was.
    va_copy(args, argsIn);
    Sink sink(buffer, size);
    for (LPCWSTR p = format; *p != 0;) {
        if (*p != u'%') {
            sink.Put(*p++);
            continue;
        }
        LPCWSTR start = p++;
        Directive directive;
        for (;; ++p) {
            if (*p == u'-') directive.leftAlign = true;
            else if (*p == u'0') directive.zeroPad = true;
            else if (*p == u'#') directive.alternate = true;
            else break;
        }
        directive.width = ReadCount(p, args);
        if (directive.width < 0) {
            // A negative width can only come from a star, and it means left alignment: -8 acts as
            // a width of 8 with the - flag.
            directive.leftAlign = true;
            directive.width = -directive.width;
        }
        if (*p == u'.') {
            ++p;
            directive.precision = ReadCount(p, args);
            if (directive.precision < 0) directive.precision = -1;
        }
        // int and long are both 32 bits to the program's formats, as on the platform.
        while (*p == u'l' || *p == u'h' || *p == u'w') {
            // The last modifier decides, so %hls takes wide text and %lhs takes single-byte text.
            if (*p == u'h') directive.narrow = true;
            if (*p == u'l' || *p == u'w') directive.narrow = false;
            ++p;
        }
        WCHAR conversion = *p;
        // When the format ends inside a directive, p stays on the terminator so that the outer
        // loop stops there. A lone % at the end is then written as it stands by the default case.
        if (conversion != 0) ++p;
        switch (conversion) {
        case u'%': sink.Put(u'%'); break;
        case u'c': {
            WCHAR c = directive.narrow ? static_cast<WCHAR>(static_cast<unsigned char>(va_arg(args, int)))
                                  : static_cast<WCHAR>(va_arg(args, int));
            PutPadded(sink, directive, &c, 1);
            break;
        }
        case u's': {
            static const WCHAR nullText[] = u"(null)";
            if (directive.narrow) {
                const char* text = va_arg(args, const char*);
                if (text != nullptr) {
                    PutPadded(sink, directive, text, TextLength(text, directive.precision));
                    break;
                }
            } else {
                LPCWSTR text = va_arg(args, LPCWSTR);
                if (text != nullptr) {
                    PutPadded(sink, directive, text, TextLength(text, directive.precision));
                    break;
                }
            }
            PutPadded(sink, directive, nullText, TextLength(nullText, directive.precision));
            break;
        }
        case u'd':
        case u'i': {
            int value = va_arg(args, int);
            bool negative = value < 0;
            // Negating in unsigned arithmetic also works for the lowest int: -2147483648 gives the
            // magnitude 2147483648, which an int could not hold.
            std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
            PutNumber(sink, directive, magnitude, negative, 10, false);
            break;
        }
        case u'u': PutNumber(sink, directive, va_arg(args, unsigned), false, 10, false); break;
        case u'x': PutNumber(sink, directive, va_arg(args, unsigned), false, 16, false); break;
        case u'X': PutNumber(sink, directive, va_arg(args, unsigned), false, 16, true); break;
        default:
            // Not a conversion: the text stands as written.
            for (LPCWSTR q = start; q < p; ++q) sink.Put(*q);
            break;
        }
    }
    va_end(args);
    return sink.Finish();
}

int wnsprintfW(LPWSTR buffer, int size, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int result = wvnsprintfW(buffer, size, format, args);
    va_end(args);
    return result;
}
