// A quick look at one line of a settings file, for the shapes nearly every line has: blank lines,
// comments, plain ASCII headers and values of plain names. It says what the line is, or that it cannot
// tell; lines it cannot tell are left to the full parser. Whatever it does tell, the full parser would
// say the same of the line, so it may stand in for it when a file is read.
#pragma once

#include <cstddef>
#include <string_view>

namespace device {

struct SettingsLineScan {
    enum Kind { Unsure, Blank, Header, Value };
    Kind kind = Unsure;
    std::size_t end = 0;   // where the line's last piece ends (its line break or the text's end)
    int lines = 0;         // pieces joined by trailing backslashes, the line included
    std::string_view path;  // a header's path, ASCII
};

// The logical line starting at `from`, a line's start in text after the file's first line.
SettingsLineScan ScanSettingsLine(std::string_view text, std::size_t from);

}  // namespace device
