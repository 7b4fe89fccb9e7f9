// Key chords as the script writes them: modifiers joined by '+' and then one key ("ctrl+shift+home").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/script/ScriptCommand.h"

namespace device {

// Nullopt, with the reason in error, for an unknown modifier or key or a chord without a key.
std::optional<KeyChord> ParseKeyChord(std::string_view text, std::string& error);

}  // namespace device
