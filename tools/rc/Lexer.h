// Splits a script or header into tokens. A '#' that starts a line opens a directive, whose tokens run
// to the end of that line and are closed by a DirectiveEnd token.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/CompileError.h"

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct, Directive, DirectiveEnd, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;        // identifier, punctuation or directive name; a number's spelling
    long long number = 0;
    bool longSuffix = false;  // a number written with L
    std::u16string string;    // a quoted string, escapes resolved, UTF-8 decoded
    SourcePosition where;
};

// Throws CompileError on a malformed token.
std::vector<Token> Tokenize(const std::string& text, const std::string& fileName);

}  // namespace rc
