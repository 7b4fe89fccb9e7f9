// Tooltips: the texts a bar keeps for its buttons (TB_SETTOOLTIPS), and the small pop-up that shows
// one of them next to the stylus while it is held on a button.
#pragma once

#include <string>
#include <vector>

#include "platform/api/user.h"

namespace device {

class TooltipTexts {
public:
    // Copies the texts (the caller may free its own); a null entry means that button has no tip.
    // Throws std::bad_alloc.
    void Set(WPARAM count, LPARAM texts);
    // Empty for a button without a tip.
    std::u16string Text(int button) const;
    int Count() const { return static_cast<int>(texts.size()); }

private:
    std::vector<std::u16string> texts;
};

// Shows `text` in the tooltip pop-up just above `anchor` (screen pixels), kept on the screen; an
// empty text hides it. The pop-up never takes the focus or activation.
void ShowTooltip(const std::u16string& text, POINT anchor);
void HideTooltip();
// The shown pop-up, or null.
HWND TooltipWindow();

}  // namespace device
