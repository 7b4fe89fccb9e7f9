// One line of the automation script, parsed: a pure function of the text, so that every command and
// every error can be checked without a device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/types.h"

namespace device {

enum class ScriptCommandKind {
    Empty,  // blank line or comment
    Key,
    Hold,
    Type,
    Tap,
    Drag,
    Menu,
    Done,
    Click,
    Select,
    Sip,
    Sleep,
    Close,
    PrintText,
    PrintSelection,
    PrintLaunches,
    PrintRequests,
    PrintCaret,
    Dump,
    Screenshot,
};

struct KeyChord {
    WORD key = 0;  // virtual-key code
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    char16_t typed = 0;  // what the key types by itself (letters, digits, space), 0 for none
};

struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::Empty;
    std::vector<KeyChord> chords;            // key; hold (one)
    std::u16string text;                     // type; select's item
    std::vector<std::u16string> captions;    // menu: the bar button, then the popup items
    std::vector<int> numbers;                // tap X Y; drag X1 Y1 X2 Y2; click/select ID; sleep MS; hold's MS
    bool raise = false;                      // sip up
    std::string path;                        // screenshot, as written (UTF-8)
};

struct ScriptParse {
    bool ok = false;
    ScriptCommand command;
    std::string error;  // when !ok: why, one line
};

ScriptParse ParseScriptLine(std::string_view line);

}  // namespace device
