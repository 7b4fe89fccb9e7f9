/*
 * Edits the text around a selection that runs between anchor and caret, in either order; when the
 * two are equal there is none. Typing and both deletions remove a selection first, and the caret
 * and anchor then meet at the edit.
 */
#include "platform/user/controls/ComboBoxField.h"

namespace device {

void ComboBoxField::SetText(std::u16string value) {
    text = std::move(value);
    SelectAll();
}

// Out-of-range positions are clamped: on "abc", Select(1, -1) puts the anchor at 1 and the caret
// at 3.
void ComboBoxField::Select(int start, int end) {
    const int length = static_cast<int>(text.size());
    if (end < 0 || end > length) end = length;
    if (start < 0) start = 0;
    anchor = std::min(start, length);
    caret = end;
}

bool ComboBoxField::DeleteSelection() {
    if (anchor == caret) return false;
    const int start = SelectionStart();
    text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelectionEnd() - start));
    caret = anchor = start;
    return true;
}

bool ComboBoxField::Type(char16_t ch) {
    const bool replaced = DeleteSelection();
    // At the limit nothing is inserted, but a removed selection still counts as a change.
    if (static_cast<int>(text.size()) >= limit) return replaced;
    text.insert(text.begin() + caret, ch);
    caret = anchor = caret + 1;
    return true;
}

bool ComboBoxField::Backspace() {
    if (DeleteSelection()) return true;
    if (caret == 0) return false;
    text.erase(static_cast<std::size_t>(caret - 1), 1);
    caret = anchor = caret - 1;
    return true;
}

bool ComboBoxField::DeleteForward() {
    if (DeleteSelection()) return true;
    if (caret >= static_cast<int>(text.size())) return false;
    text.erase(static_cast<std::size_t>(caret), 1);
    return true;
}

void ComboBoxField::MoveCaret(Move move, bool extend) {
    const int length = static_cast<int>(text.size());
    switch (move) {
        case Move::Left:
            // Without extend, a selection collapses to its edge instead of moving a step: with 1
            // to 3 selected, Left gives 1 and Right gives 3.
            caret = (!extend && anchor != caret) ? SelectionStart() : std::max(0, caret - 1);
            break;
        case Move::Right:
            caret = (!extend && anchor != caret) ? SelectionEnd() : std::min(length, caret + 1);
            break;
        case Move::Home: caret = 0; break;
        case Move::End: caret = length; break;
    }
    if (!extend) anchor = caret;
}

}  // namespace device
