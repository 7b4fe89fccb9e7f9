/*
 * Walks a token list by index and evaluates integer expressions by recursive descent. The Is
 * methods only look, the Accept methods consume a token on a match, and the Expect methods throw
 * CompileError at the current token when it does not match. Expression and Term call each other,
 * sharing the position and the nesting depth. WordValue, ShortValue and DwordValue run Expression,
 * then check that the result fits.
 */
#include "tools/rc/TokenCursor.h"

namespace rc {

std::string Describe(const Token& token) {
    switch (token.kind) {
    case TokenKind::String: return "a string";
    case TokenKind::End:
    case TokenKind::DirectiveEnd: return token.text;
    case TokenKind::Directive: return "'#" + token.text + "'";
    default: return "'" + token.text + "'";
    }
}

const Token& TokenCursor::Next() {
    const Token& token = tokens[index];
    // Stays on the End token, so Peek cannot run past the list however often this is called.
    if (token.kind != TokenKind::End) ++index;
    return token;
}

void TokenCursor::Fail(const std::string& message) const { throw CompileError(Peek().where, message); }

bool TokenCursor::IsWord(const char* word) const {
    return Peek().kind == TokenKind::Identifier && Peek().text == word;
}

bool TokenCursor::IsPunct(char punct) const {
    return Peek().kind == TokenKind::Punct && Peek().text[0] == punct;
}

bool TokenCursor::AcceptWord(const char* word) {
    if (!IsWord(word)) return false;
    Next();
    return true;
}

bool TokenCursor::AcceptPunct(char punct) {
    if (!IsPunct(punct)) return false;
    Next();
    return true;
}

void TokenCursor::ExpectWord(const char* word) {
    if (!AcceptWord(word)) Fail(std::string("expected ") + word + ", found " + Describe(Peek()));
}

void TokenCursor::ExpectPunct(char punct) {
    if (!AcceptPunct(punct)) Fail(std::string("expected '") + punct + "', found " + Describe(Peek()));
}

void TokenCursor::ExpectBegin() {
    if (!AcceptWord("BEGIN") && !AcceptPunct('{')) Fail("expected BEGIN, found " + Describe(Peek()));
}

bool TokenCursor::AcceptEnd() {
    // Throwing here, not returning false, stops a caller that loops until the block closes from
    // spinning on the End token.
    if (AtEnd()) Fail("expected END, found end of file");
    return AcceptWord("END") || AcceptPunct('}');
}

std::u16string TokenCursor::ExpectString(const char* what) {
    if (Peek().kind != TokenKind::String) Fail(std::string("expected ") + what + ", found " + Describe(Peek()));
    return Next().string;
}

bool TokenCursor::StartsExpression() const {
    const Token& token = Peek();
    if (token.kind == TokenKind::Number) return true;
    // An undefined name gives false here, while Term reports it as an error.
    if (token.kind == TokenKind::Identifier) return symbols.count(token.text) != 0;
    return IsPunct('(') || IsPunct('-') || IsPunct('~');
}

class TokenCursor::Nesting {
public:
    explicit Nesting(TokenCursor& cursor) : cursor(cursor) {
        // Tested before the increment, because a throwing constructor runs no destructor and depth
        // must stay balanced. Term holds its level while it recurses, so 255 parentheses around a
        // number pass and 256 fail.
        if (cursor.depth == MaxExpressionDepth) cursor.Fail("expression nested too deeply");
        ++cursor.depth;
    }
    ~Nesting() { --cursor.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    TokenCursor& cursor;
};

Value TokenCursor::Term(const char* what) {
    const Nesting level(*this);
    const Token& token = Peek();
    if (token.kind == TokenKind::Number) {
        Next();
        return {token.number, token.longSuffix};
    }
    if (token.kind == TokenKind::Identifier) {
        auto found = symbols.find(token.text);
        if (found == symbols.end()) Fail("undefined symbol '" + token.text + "'");
        Next();
        return found->second;
    }
    if (AcceptPunct('(')) {
        Value inner = Expression(what);
        ExpectPunct(')');
        return inner;
    }
    if (AcceptPunct('-')) {
        // Term, not Expression, so the sign binds to the next term only: -1 + 3 is 2, not -4.
        Value inner = Term(what);
        inner.number = -inner.number;
        return inner;
    }
    if (AcceptPunct('~')) {
        Value inner = Term(what);
        // Inverts within 32 bits and stays non-negative: ~1 gives 0xFFFFFFFE, not -2.
        inner.number = static_cast<long long>(~static_cast<unsigned long long>(inner.number) & 0xFFFFFFFFull);
        return inner;
    }
    Fail(std::string("expected ") + what + ", found " + Describe(token));
}

// The operators have equal precedence and apply left to right: 1 | 1 + 1 is (1 | 1) + 1 = 2. One L
// anywhere makes the whole result long.
Value TokenCursor::Expression(const char* what) {
    Value result = Term(what);
    for (;;) {
        char op = 0;
        if (IsPunct('|') || IsPunct('+') || IsPunct('-')) op = Next().text[0];
        if (!op) return result;
        const Value right = Term(what);
        result.isLong = result.isLong || right.isLong;
        if (op == '|')
            result.number = static_cast<long long>(static_cast<unsigned long long>(result.number) |
                                                   static_cast<unsigned long long>(right.number));
        else
            result.number = op == '+' ? result.number + right.number : result.number - right.number;
        // Tested after each operator, so a partial total counts too: 0xFFFFFFFF + 1 - 1 fails at
        // the addition.
        if (result.number > 0xFFFFFFFFll || result.number < -0x80000000ll) Fail(std::string(what) + " is out of range");
    }
}

unsigned TokenCursor::WordValue(const char* what) {
    // Taken before Expression moves the cursor, so a range error points at the start of the value.
    const SourcePosition where = Peek().where;
    const long long value = Expression(what).number;
    if (value < -32768 || value > 65535) throw CompileError(where, std::string(what) + " does not fit 16 bits");
    // The mask turns -1 into 65535.
    return static_cast<unsigned>(value) & 0xFFFF;
}

short TokenCursor::ShortValue(const char* what) {
    const SourcePosition where = Peek().where;
    const long long value = Expression(what).number;
    // Signed range only: 40000 passes WordValue but throws here.
    if (value < -32768 || value > 32767) throw CompileError(where, std::string(what) + " is out of range");
    return static_cast<short>(value);
}

unsigned TokenCursor::DwordValue(const char* what) {
    const SourcePosition where = Peek().where;
    const long long value = Expression(what).number;
    if (value < -0x80000000ll || value > 0xFFFFFFFFll) throw CompileError(where, std::string(what) + " does not fit 32 bits");
    // -1 and 0xFFFFFFFF give the same bits.
    return static_cast<unsigned>(value);
}

}  // namespace rc
