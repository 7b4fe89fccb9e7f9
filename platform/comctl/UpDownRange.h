// The arithmetic of the up-down control: range words and one arrow's step.
#pragma once

#include "platform/api/types.h"

namespace device {

struct UpDownRange {
    int lower = 0;
    int upper = 100;
};

// The set-range word: the low 16 bits are the upper limit, the high 16 bits the lower (each signed).
UpDownRange DecodeRange(LPARAM word);
LRESULT EncodeRange(const UpDownRange& range);

bool InRange(const UpDownRange& range, int value);
int ClampToRange(const UpDownRange& range, int value);

enum class Wrap { No, Yes };

// The position after `arrows` steps up (negative: down). "Up" moves toward the upper limit, which may
// be below the lower one. Past an end the position stops there, or wraps to the other end.
int StepPosition(const UpDownRange& range, int position, int arrows, Wrap wrap);

}  // namespace device
