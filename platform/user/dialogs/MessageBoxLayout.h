// Where a message box puts its caption, icon, text and buttons: a pure function of the style, the
// text's measured height and the screen, so it can be checked without a window.
#pragma once

#include <string>
#include <vector>

#include "platform/api/dialogs.h"
#include "platform/user/dialogs/DialogLayout.h"

namespace device {

struct MessageBoxButton {
    int id = 0;
    const char16_t* label = u"";
};

// The buttons a style asks for, in order; empty for a style the device does not offer.
std::vector<MessageBoxButton> MessageBoxButtons(UINT style);
// The id of the default button (MB_DEFBUTTONn, counted among the buttons shown).
int MessageBoxDefaultId(UINT style);
// What a close request or Esc answers: Cancel when there is one, else OK, else No.
int MessageBoxCloseAnswer(UINT style);
// The device icon for MB_ICON..., 0 for none.
WORD MessageBoxIconId(UINT style);

struct MessageBoxMetrics {
    int screenWidth = 240;
    int screenHeight = 320;
    int top = 26;           // below the navigation bar
    int lineHeight = 13;    // of the box's font
    int textHeight = 13;    // the text as wrapped in textWidth (below)
    int iconSize = 32;
    int margin = 6;
    int buttonWidth = 60;
    int buttonHeight = 23;
};

// The text width the box offers, for measuring the text before laying it out.
int MessageBoxTextWidth(UINT style, const MessageBoxMetrics& metrics);

// The caption band's height: the caption is drawn there by the box itself.
int MessageBoxCaptionHeight(const MessageBoxMetrics& metrics);

DialogLayout LayOutMessageBox(const std::u16string& text, const std::u16string& caption, UINT style,
                              const MessageBoxMetrics& metrics);

}  // namespace device
