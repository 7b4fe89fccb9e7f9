// The on-screen keyboard of the input panel: which keys it has and where they sit. Pure layout.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

enum class PanelKeyKind { Character, Shift, VirtualKey };

struct PanelKey {
    PanelKeyKind kind = PanelKeyKind::Character;
    char16_t normal = 0;   // Character keys
    char16_t shifted = 0;
    WORD virtualKey = 0;   // VirtualKey keys: Backspace, Tab, Enter
    std::u16string label;
    RECT rect{};           // in the panel's client coordinates
};

// Five rows of ten units each, filling width by height.
std::vector<PanelKey> LayOutKeyboard(int width, int height);

// The key under a point, or null.
const PanelKey* KeyAt(const std::vector<PanelKey>& keys, POINT point);

}  // namespace device
