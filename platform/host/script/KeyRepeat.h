// How a held key repeats where the device makes the repeats itself (the script's hold); the window
// host takes the desktop's own repeats.
#pragma once

namespace device {

constexpr int KeyRepeatDelayMs = 500;     // from the press to the first repeat
constexpr int KeyRepeatIntervalMs = 40;   // between repeats: 25 a second

}  // namespace device
