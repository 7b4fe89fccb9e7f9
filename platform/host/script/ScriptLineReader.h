// One script line at a time, never more than a bounded length in memory: a script may be a device
// such as /dev/zero or a file of any size.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace device {

inline constexpr std::size_t MaxScriptLineBytes = 1 << 20;

enum class ScriptLineRead { Line, End, TooLong, Unreadable };

// The next line, without its line break. TooLong leaves the stream inside the line; Unreadable is a read
// error (the script cannot be read whole), as opposed to its end.
ScriptLineRead ReadScriptLine(std::istream& in, std::string& line, std::size_t maxBytes = MaxScriptLineBytes);

}  // namespace device
