// The text field of a combo box that takes typing: its text, caret and selection.
#pragma once

#include <algorithm>
#include <string>

namespace device {

class ComboBoxField {
public:
    const std::u16string& Text() const { return text; }
    int Caret() const { return caret; }
    int SelectionStart() const { return std::min(anchor, caret); }
    int SelectionEnd() const { return std::max(anchor, caret); }

    // Replaces the text; the whole of it is selected, as after choosing an item.
    void SetText(std::u16string value);
    void Select(int start, int end);  // -1 as end means the end of the text
    void SelectAll() { Select(0, -1); }
    void SetLimit(int characters) { limit = characters > 0 ? characters : DefaultLimit; }

    // Editing as the keys do it; each returns whether the text changed.
    bool Type(char16_t ch);  // replaces the selection
    bool Backspace();
    bool DeleteForward();
    enum class Move { Left, Right, Home, End };
    void MoveCaret(Move move, bool extend);

private:
    static constexpr int DefaultLimit = 0x7FFFFFFE;
    bool DeleteSelection();

    std::u16string text;
    int caret = 0;
    int anchor = 0;
    int limit = DefaultLimit;
};

}  // namespace device
