// The items of a list (a list box's, or a combo box's list): texts with data words, the current item,
// the order and the lookups the list messages make.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

enum class ListOrder { AsAdded, Sorted };

// Comparison without regard to letter case (ASCII and Latin-1 letters), as list lookups make it.
int CompareListText(const std::u16string& a, const std::u16string& b);

class ListBoxModel {
public:
    explicit ListBoxModel(ListOrder order = ListOrder::AsAdded) : order(order) {}

    // Each returns the new item's index, or -1 when the index is out of range. Throws std::bad_alloc.
    int Add(std::u16string text);                // sorted position, or the end
    int Insert(int index, std::u16string text);  // -1 appends; never sorts
    bool Delete(int index);
    void Reset();

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const std::u16string& Text(int index) const { return items[static_cast<std::size_t>(index)].text; }
    LPARAM Data(int index) const { return items[static_cast<std::size_t>(index)].data; }
    void SetData(int index, LPARAM data) { items[static_cast<std::size_t>(index)].data = data; }

    int Current() const { return current; }
    // An index out of range (-1 among them) leaves no current item; returns whether one is current.
    bool SetCurrent(int index);

    // Searches begin after `start` and wrap round to it; a start of -1 or out of range means the top.
    int FindExact(int start, const std::u16string& text) const;
    int FindPrefix(int start, const std::u16string& prefix) const;
    // The next item after `start` whose text begins with the letter, wrapping; -1 when none does.
    int FindInitial(int start, char16_t letter) const;

    // The first shown row; kept so that `index` is among `rows` shown rows.
    int Top() const { return top; }
    void SetTop(int index, int rows);
    void ScrollIntoView(int index, int rows);

private:
    struct Item {
        std::u16string text;
        LPARAM data = 0;
    };
    template <typename Match>
    int Search(int start, Match match) const;

    ListOrder order;
    std::vector<Item> items;
    int current = -1;
    int top = 0;
};

}  // namespace device
