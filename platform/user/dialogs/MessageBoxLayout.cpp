/*
 * Turns a message box style and measured sizes into the controls and rectangles the dialog is
 * built from. The button list decoded from the style is the base for the default id, the close
 * answer and the button row. The text must be measured at the width MessageBoxTextWidth gives
 * before LayOutMessageBox runs, because its height decides where the buttons go and how tall the
 * box is. Nothing here keeps state or touches a window.
 */
#include "platform/user/dialogs/MessageBoxLayout.h"

#include <algorithm>

#include "platform/api/gdi.h"

namespace device {

namespace {

constexpr MessageBoxButton Ok{IDOK, u"OK"};
constexpr MessageBoxButton Cancel{IDCANCEL, u"Cancel"};
constexpr MessageBoxButton Yes{IDYES, u"Yes"};
constexpr MessageBoxButton No{IDNO, u"No"};

bool HasButton(UINT style, int id) {
    for (const MessageBoxButton& button : MessageBoxButtons(style)) {
        if (button.id == id) return true;
    }
    return false;
}

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OK: return {Ok};
        case MB_OKCANCEL: return {Ok, Cancel};
        case MB_YESNOCANCEL: return {Yes, No, Cancel};
        case MB_YESNO: return {Yes, No};
        // The empty list is how a style such as MB_RETRYCANCEL is refused: MessageBoxW tests for
        // it.
        default: return {};
    }
}

int MessageBoxDefaultId(UINT style) {
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(style);
    if (buttons.empty()) return 0;
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    // MB_DEFBUTTON2 is 0x100, so the shift gives index 1. MB_DEFBUTTON3 on a Yes/No box gives 2,
    // past its two buttons, and falls back to Yes.
    return buttons[index < buttons.size() ? index : 0].id;
}

int MessageBoxCloseAnswer(UINT style) {
    if (HasButton(style, IDCANCEL)) return IDCANCEL;
    if (HasButton(style, IDOK)) return IDOK;
    return IDNO;
}

WORD MessageBoxIconId(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: return 32513;
        case MB_ICONQUESTION: return 32514;
        case MB_ICONEXCLAMATION: return 32515;
        case MB_ICONASTERISK: return 32516;
        default: return 0;
    }
}

int MessageBoxCaptionHeight(const MessageBoxMetrics& m) { return m.lineHeight + m.margin; }

int MessageBoxTextWidth(UINT style, const MessageBoxMetrics& m) {
    const int iconPart = MessageBoxIconId(style) ? m.iconSize + m.margin : 0;
    // With the default metrics 240 - 12 - 2 leaves 226, or 188 beside an icon. The floor of 1
    // keeps the width positive on a tiny screen.
    return std::max(1, m.screenWidth - 2 * m.margin - 2 - iconPart);
}

DialogLayout LayOutMessageBox(const std::u16string& text, const std::u16string& caption, UINT style,
                              const MessageBoxMetrics& m) {
    DialogLayout layout;
    layout.style = WS_POPUP | WS_BORDER | DS_ABSALIGN;
    // The navigation bar's Done button answers OK, so it is offered only where OK is a choice.
    layout.exStyle = HasButton(style, IDOK) ? WS_EX_CAPTIONOKBTN : 0;
    layout.title = caption;
    const int clientWidth = m.screenWidth - 2;  // inside the one-pixel border
    const int bodyTop = MessageBoxCaptionHeight(m) + m.margin;
    int left = m.margin;
    const WORD icon = MessageBoxIconId(style);
    if (icon) {
        DialogItemLayout picture;
        picture.className = u"STATIC";
        // In a dialog item 0xFFFF says that an ordinal follows instead of a string, here the
        // icon's id.
        picture.text = std::u16string{char16_t{0xFFFF}, char16_t{icon}};
        picture.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        picture.id = -1;
        picture.rect = RECT{left, bodyTop, left + m.iconSize, bodyTop + m.iconSize};
        layout.items.push_back(picture);
        left += m.iconSize + m.margin;
    }
    // The text may be cut at the bottom of the screen, never the buttons.
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(style);
    const int maxClient = m.screenHeight - m.top - 2;
    const int fixed = bodyTop + m.margin + m.buttonHeight + m.margin;
    // By the default metrics, 292 client rows less 60 fixed ones leave the body at most 232. The
    // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int bodyHeight = std::clamp(std::max(m.textHeight, icon ? m.iconSize : 0), 0, std::max(0, maxClient - fixed));
    DialogItemLayout message;
    message.className = u"STATIC";
    message.text = text;
    message.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    message.id = -1;
    message.rect = RECT{left, bodyTop, left + MessageBoxTextWidth(style, m), bodyTop + bodyHeight};
    layout.items.push_back(message);

    const int buttonTop = bodyTop + bodyHeight + m.margin;
    const int count = static_cast<int>(buttons.size());
    const int rowWidth = count * m.buttonWidth + std::max(0, count - 1) * m.margin;
    int x = (clientWidth - rowWidth) / 2;
    const int defaultId = MessageBoxDefaultId(style);
    for (const MessageBoxButton& button : buttons) {
        DialogItemLayout push;
        push.className = u"BUTTON";
        push.text = button.label;
        push.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button.id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // The first button opens a new group, so the arrow keys stay among the buttons. Comparing
        // addresses works because the loop walks the vector by reference.
        if (&button == &buttons.front()) push.style |= WS_GROUP;
        push.id = button.id;
        push.rect = RECT{x, buttonTop, x + m.buttonWidth, buttonTop + m.buttonHeight};
        layout.items.push_back(push);
        x += m.buttonWidth + m.margin;
    }
    layout.clientSize = SIZE{clientWidth, buttonTop + m.buttonHeight + m.margin};
    const int outerHeight = layout.clientSize.cy + 2;
    // A box 94 high on the default screen gets (320 - 26 - 94) / 2 = 100 and starts at 126; one
    // that is too tall starts at m.top, not above it.
    layout.origin = POINT{0, m.top + std::max(0, (m.screenHeight - m.top - outerHeight) / 2)};
    return layout;
}

}  // namespace device
