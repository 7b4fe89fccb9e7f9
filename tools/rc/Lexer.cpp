/*
 * Turns the text of one file into tokens for the preprocessor and the parser. A single loop skips
 * blanks and comments, looks at one character and hands over to the routine for that kind of
 * token, which moves the shared position past what it read. Line ends matter only to directives,
 * which are closed by a token of their own. The first fault throws a CompileError, so a caller
 * gets the full list or none.
 */
#include "tools/rc/Lexer.h"

#include <cctype>

namespace rc {

namespace {

// Good for one Run, which moves the tokens out. It keeps references to the text and the file name,
// so both must outlive it.
class Lexer {
public:
    Lexer(const std::string& text, const std::string& fileName) : text(text), fileName(fileName) {}

    std::vector<Token> Run() {
        // The comma makes the skipping happen before each end test, so trailing blanks or comments
        // do not lead to a read past the end.
        while (SkipSpaceAndComments(), position < text.size()) {
            const char c = text[position];
            if (c == '\n') {
                EndLine();
                continue;
            }
            // A '#' later in a line is not a directive and ends as an unexpected character.
            if (c == '#' && atLineStart) {
                LexDirective();
                continue;
            }
            atLineStart = false;
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                LexIdentifier();
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                LexNumber();
            } else if (c == '"') {
                LexString();
            } else if (std::string_view("|+-~(),{}").find(c) != std::string_view::npos) {
                Push(TokenKind::Punct, std::string(1, c));
                ++position;
            } else {
                Fail(std::string("unexpected character '") + c + "'");
            }
        }
        // Closes a directive on a last line that has no newline, so each Directive token has its
        // DirectiveEnd.
        EndLine();
        Push(TokenKind::End, "end of file");
        return std::move(tokens);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw CompileError({fileName, line}, message); }

    // The reference returned is valid only until the next Push, which may move the vector's
    // contents.
    Token& Push(TokenKind kind, std::string spelling) {
        Token token;
        token.kind = kind;
        token.text = std::move(spelling);
        token.where = {fileName, line};
        tokens.push_back(std::move(token));
        return tokens.back();
    }

    void EndLine() {
        // Pushed before the line number grows, so the token carries the line the directive ends
        // on.
        if (inDirective) Push(TokenKind::DirectiveEnd, "end of line");
        inDirective = false;
        atLineStart = true;
        if (position < text.size() && text[position] == '\n') {
            ++position;
            ++line;
        }
    }

    // Stops at a newline instead of skipping it, because Run has to see it to end a directive.
    void SkipSpaceAndComments() {
        while (position < text.size()) {
            const char c = text[position];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++position;
            } else if (text.compare(position, 2, "//") == 0) {
                while (position < text.size() && text[position] != '\n') ++position;
            } else if (text.compare(position, 2, "/*") == 0) {
                const int startLine = line;
                const auto close = text.find("*/", position + 2);
                if (close == std::string::npos) throw CompileError({fileName, startLine}, "unterminated comment");
                // Newlines inside a comment are counted here but do not reach EndLine, so a
                // directive can continue after a comment that spans lines.
                for (auto i = position; i < close; ++i)
                    if (text[i] == '\n') ++line;
                position = close + 2;
            } else {
                return;
            }
        }
    }

    void LexDirective() {
        ++position;
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) ++position;
        const auto start = position;
        while (position < text.size() && std::isalpha(static_cast<unsigned char>(text[position]))) ++position;
        if (start == position) Fail("expected a directive name after '#'");
        Push(TokenKind::Directive, text.substr(start, position - start));
        inDirective = true;
        atLineStart = false;
    }

    void LexIdentifier() {
        const auto start = position;
        while (position < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[position])) || text[position] == '_'))
            ++position;
        Push(TokenKind::Identifier, text.substr(start, position - start));
    }

    // Reads no sign; a minus is a separate token. The value must fit 32 bits, and the spelling is
    // kept with its suffix.
    void LexNumber() {
        const auto start = position;
        int base = 10;
        if (text.compare(position, 2, "0x") == 0 || text.compare(position, 2, "0X") == 0) {
            base = 16;
            position += 2;
        }
        unsigned long long value = 0;
        bool anyDigit = false;
        while (position < text.size() && std::isxdigit(static_cast<unsigned char>(text[position]))) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[position])));
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10;
            // Hex digits are let into the loop for both bases, so a decimal number stops here:
            // "12ab" stops at 'a' and is then refused as malformed.
            if (digit >= base) break;
            value = value * base + digit;
            // Checked after each digit, so value is at most 0xFFFFFFFF before the next
            // multiplication and cannot overflow 64 bits.
            if (value > 0xFFFFFFFFull) Fail("number is too large");
            anyDigit = true;
            ++position;
        }
        // Catches "0x" with no digit after it.
        if (!anyDigit) Fail("malformed number");
        bool isLong = false;
        while (position < text.size() && std::string_view("lLuU").find(text[position]) != std::string_view::npos) {
            // A U suffix is accepted but leaves no trace; only L is passed on.
            if (text[position] == 'l' || text[position] == 'L') isLong = true;
            ++position;
        }
        if (position < text.size() && (std::isalnum(static_cast<unsigned char>(text[position])) || text[position] == '_'))
            Fail("malformed number '" + text.substr(start, position + 1 - start) + "'");
        Token& token = Push(TokenKind::Number, text.substr(start, position - start));
        token.number = static_cast<long long>(value);
        token.longSuffix = isLong;
    }

    // Decodes one character and moves past it. For C3 A9 the lead byte gives 3 and the next gives
    // 0x29, so the code is (3 << 6) | 0x29 = 0xE9.
    char32_t DecodeUtf8() {
        const auto lead = static_cast<unsigned char>(text[position]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++position;
            return lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            Fail("string is not valid UTF-8");
        }
        ++position;
        for (int i = 0; i < extra; ++i, ++position) {
            if (position >= text.size() || (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80)
                Fail("string is not valid UTF-8");
            code = (code << 6) | (static_cast<unsigned char>(text[position]) & 0x3F);
        }
        // The smallest code that needs each number of extra bytes. It refuses longer spellings of
        // short codes, such as C0 80 for 0, and the test below also refuses surrogates and codes
        // past 10FFFF.
        static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < Smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            Fail("string is not valid UTF-8");
        return code;
    }

    void LexString() {
        const int startLine = line;
        ++position;
        std::u16string value;
        for (;;) {
            if (position >= text.size() || text[position] == '\n')
                throw CompileError({fileName, startLine}, "unterminated string");
            const char c = text[position];
            if (c == '"') {
                // A doubled quote is tested before the closing one, so "a""b" gives a"b.
                if (text.compare(position, 2, "\"\"") == 0) {
                    value.push_back(u'"');
                    position += 2;
                    continue;
                }
                ++position;
                break;
            }
            if (c == '\\') {
                if (position + 1 >= text.size()) Fail("unterminated string");
                switch (text[position + 1]) {
                case 'r': value.push_back(u'\r'); break;
                case 'n': value.push_back(u'\n'); break;
                case 't': value.push_back(u'\t'); break;
                case '"': value.push_back(u'"'); break;
                case '\\': value.push_back(u'\\'); break;
                default: Fail(std::string("unknown escape '\\") + text[position + 1] + "'");
                }
                position += 2;
                continue;
            }
            const char32_t code = DecodeUtf8();
            // Codes beyond 16 bits become a surrogate pair: 1F600 less 10000 is F600, whose upper
            // part 3D gives D83D and whose low ten bits, 200, give DE00.
            if (code >= 0x10000) {
                value.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
                value.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            } else {
                value.push_back(static_cast<char16_t>(code));
            }
        }
        // The token's text is just a label for messages; the decoded value goes into its string
        // field.
        Token& token = Push(TokenKind::String, "string");
        token.string = std::move(value);
        token.where.line = startLine;
    }

    const std::string& text;
    const std::string& fileName;
    std::size_t position = 0;
    int line = 1;
    // Stays true across blanks and comments, so a directive may be indented or follow a comment.
    bool atLineStart = true;
    bool inDirective = false;
    std::vector<Token> tokens;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& text, const std::string& fileName) {
    return Lexer(text, fileName).Run();
}

}  // namespace rc
