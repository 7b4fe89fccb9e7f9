// The script's input commands as steps of raw input, found the way a person finds them: on the
// screen, by what windows show.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/script/ScriptCommand.h"

namespace device {

// Appends input, or returns why the step cannot be carried out. A command's steps run one per wait
// of the device, so each sees what the previous one caused (an open popup, a dropped list).
using ScriptStep = std::function<std::optional<std::string>(std::vector<RawEvent>&)>;

// The steps of an input command (key, type, tap, drag, menu, done, click, select, sip, close).
std::vector<ScriptStep> InputSteps(const ScriptCommand& command);

void AppendTap(std::vector<RawEvent>& events, int x, int y);
// Why a tap at screen pixel (x, y) cannot be made; nothing when it is on the screen.
std::optional<std::string> CheckOnScreen(int x, int y);
void AppendChord(std::vector<RawEvent>& events, const KeyChord& chord);

}  // namespace device
