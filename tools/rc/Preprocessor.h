// Reads a script with its #include files into one token stream and collects the #define symbols.
// Supported: #include "file", #define NAME expression, #pragma (ignored).
#pragma once

#include <string>
#include <vector>

#include "tools/rc/Lexer.h"
#include "tools/rc/SourceFiles.h"
#include "tools/rc/TokenCursor.h"

namespace rc {

// Throws CompileError; the result ends with one End token.
std::vector<Token> Preprocess(const std::string& path, SourceFiles& files, Symbols& symbols);

}  // namespace rc
