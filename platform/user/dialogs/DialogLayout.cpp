/*
 * Converts a parsed template from dialog units to pixels and works out the font record it asks
 * for. The base units passed in must come from the dialog's own font, so the caller creates the
 * font from DialogFontRecord before calling LayOutDialog.
 */
#include "platform/user/dialogs/DialogLayout.h"

#include <algorithm>

#include "platform/api/gdi.h"
#include "platform/api/messages.h"
#include "platform/gdi/DialogUnits.h"

namespace device {

namespace {

std::u16string ItemText(const NameOrOrdinal& text) {
    // Ordinal 101 becomes the two characters 0xFFFF, 0x0065.
    if (text.kind == NameOrOrdinal::Kind::Ordinal) return std::u16string{char16_t{0xFFFF}, char16_t{text.ordinal}};
    return text.name;
}

// Converts the edges, not the sizes, so a width in pixels is the difference of two converted
// edges.
RECT ToPixels(short x, short y, short cx, short cy, SIZE baseUnits) {
    return DialogRectToPixels(RECT{x, y, x + cx, y + cy}, baseUnits);
}

}  // namespace

DialogLayout LayOutDialog(const DialogTemplate& dialogTemplate, SIZE baseUnits) {
    DialogLayout layout;
    layout.style = dialogTemplate.style;
    layout.exStyle = dialogTemplate.exStyle;
    layout.title = dialogTemplate.title;
    // A class given by ordinal leaves the name empty, which selects the standard dialog class.
    if (dialogTemplate.windowClass.kind == NameOrOrdinal::Kind::Name) layout.className = dialogTemplate.windowClass.name;
    const RECT frame = ToPixels(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy, baseUnits);
    layout.origin = POINT{frame.left, frame.top};
    layout.clientSize = SIZE{frame.right - frame.left, frame.bottom - frame.top};
    layout.items.reserve(dialogTemplate.items.size());
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        DialogItemLayout placed;
        placed.className = DialogItemClassName(item);
        placed.text = ItemText(item.text);
        // Every control of a dialog is a child, whatever the template says.
        placed.style = (item.style | WS_CHILD) & ~WS_POPUP;
        placed.exStyle = item.exStyle;
        placed.id = item.id == 0xFFFF ? -1 : item.id;
        placed.rect = ToPixels(item.x, item.y, item.cx, item.cy, baseUnits);
        layout.items.push_back(std::move(placed));
    }
    return layout;
}

LOGFONTW DialogFontRecord(WORD pointSize, const std::u16string& faceName, int dpi) {
    // Zeroed, so the face name copied below stays terminated. The negative height asks for
    // character height rather than cell height: 8 points at 96 dpi give (768 + 36) / 72 = 11,
    // stored as -11.
    LOGFONTW record{};
    // Points to pixels, rounded to the nearest pixel as the platform's dialog manager does.
    record.lfHeight = -static_cast<LONG>((pointSize * dpi + 36) / 72);
    record.lfWeight = FW_NORMAL;
    record.lfCharSet = DEFAULT_CHARSET;
    // Longer names are cut to leave room for the terminator.
    const std::size_t count = std::min<std::size_t>(faceName.size(), LF_FACESIZE - 1);
    std::copy_n(faceName.data(), count, record.lfFaceName);
    return record;
}

}  // namespace device
