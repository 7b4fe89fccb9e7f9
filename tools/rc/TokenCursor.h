// Reads a token stream: expected words and punctuation, strings, and numeric expressions over the
// #define symbols (| + - between terms; unary - and ~; parentheses).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/rc/Lexer.h"

namespace rc {

struct Value {
    long long number = 0;
    bool isLong = false;  // some number in it was written with L
};

using Symbols = std::map<std::string, Value>;

class TokenCursor {
public:
    // `tokens` must end with an End token.
    TokenCursor(const std::vector<Token>& tokens, const Symbols& symbols) : tokens(tokens), symbols(symbols) {}

    const Token& Peek() const { return tokens[index]; }
    const Token& Next();
    bool AtEnd() const { return Peek().kind == TokenKind::End; }

    bool IsWord(const char* word) const;
    bool IsPunct(char punct) const;
    bool AcceptWord(const char* word);
    bool AcceptPunct(char punct);
    void ExpectWord(const char* word);
    void ExpectPunct(char punct);
    // BEGIN or '{', END or '}'.
    void ExpectBegin();
    bool AcceptEnd();

    std::u16string ExpectString(const char* what);
    bool StartsExpression() const;
    Value Expression(const char* what);
    // An expression that must fit the field it fills.
    unsigned WordValue(const char* what);    // 0..65535, or -32768..-1 as its 16-bit pattern
    short ShortValue(const char* what);      // -32768..32767
    unsigned DwordValue(const char* what);   // a 32-bit pattern, signed or unsigned

    [[noreturn]] void Fail(const std::string& message) const;

    // Deeper than any real expression; deeper ones would run the compiler out of stack.
    static constexpr int MaxExpressionDepth = 256;

private:
    Value Term(const char* what);
    // Counts one level of parentheses or unary operator for as long as it lives.
    class Nesting;

    const std::vector<Token>& tokens;
    const Symbols& symbols;
    std::size_t index = 0;
    int depth = 0;
};

// Spells a token for messages: 'BEGIN', "a string", end of file.
std::string Describe(const Token& token);

}  // namespace rc
