// Parses the statements of a preprocessed resource script into compiled resources.
//
// Statements: STRINGTABLE; id ACCELERATORS; id MENU; id DIALOG x, y, cx, cy with STYLE, EXSTYLE,
// CAPTION, FONT, MENU and CLASS; id RCDATA (16-bit numbers, 32-bit with L); id ICON "file";
// id BITMAP "file". Controls get WS_CHILD | WS_VISIBLE; an explicit style replaces the statement's
// default class style. FONT sets DS_SETFONT; nothing else is added implicitly.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/Lexer.h"
#include "tools/rc/ResourceEncoding.h"
#include "tools/rc/SourceFiles.h"
#include "tools/rc/TokenCursor.h"

namespace rc {

// Throws CompileError. Image files are read through `files`, relative to the script naming them.
std::vector<CompiledResource> ParseScript(const std::vector<Token>& tokens, const Symbols& symbols,
                                          SourceFiles& files);

}  // namespace rc
