/*
 * Keeps the items with their current index and top row, and adjusts both indexes as items come and
 * go. The lookups share one wrapping search and differ only in their match, and the sorted
 * position and the matches rest on the same case folding. Nothing here draws or notifies; callers
 * do that after a change.
 */
#include "platform/user/controls/ListBoxModel.h"

#include <algorithm>

namespace device {

namespace {

// Capitals sit 32 below their small letters in both ranges: 0xC0 becomes 0xE0. 0xD7 is the
// multiplication sign, not a letter, so it is left alone.
char16_t Fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

bool StartsWithFolded(const std::u16string& text, const std::u16string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Fold(text[i]) != Fold(prefix[i])) return false;
    }
    return true;
}

}  // namespace

int CompareListText(const std::u16string& a, const std::u16string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]);
        const char16_t y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text begins the other, the shorter sorts first: "ab" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int ListBoxModel::Add(std::u16string text) {
    if (order == ListOrder::AsAdded) return Insert(-1, std::move(text));
    // Equal texts keep the order they came in.
    auto at = std::upper_bound(items.begin(), items.end(), text,
                               [](const std::u16string& t, const Item& item) { return CompareListText(t, item.text) < 0; });
    return Insert(static_cast<int>(at - items.begin()), std::move(text));
}

int ListBoxModel::Insert(int index, std::u16string text) {
    if (index == -1) index = Count();
    if (index < 0 || index > Count()) return -1;
    items.insert(items.begin() + index, Item{std::move(text), 0});
    // Keeps the same item current: with item 2 current, an insertion at 1 makes it 3. With none
    // current, -1 is below any index and stays.
    if (current >= index) ++current;
    return index;
}

bool ListBoxModel::Delete(int index) {
    if (!Valid(index)) return false;
    items.erase(items.begin() + index);
    if (current == index) {
        current = -1;
    } else if (current > index) {
        --current;
    }
    // Only a top past the end is corrected, to the last item, or 0 when the list is empty.
    if (top >= Count()) top = std::max(0, Count() - 1);
    return true;
}

void ListBoxModel::Reset() {
    items.clear();
    current = -1;
    top = 0;
}

bool ListBoxModel::SetCurrent(int index) {
    current = Valid(index) ? index : -1;
    return current != -1;
}

// Tries each item once, the starting one last, so a sole match is found again. With 4 items and
// start 2 the order is 3, 0, 1, 2.
template <typename Match>
int ListBoxModel::Search(int start, Match match) const {
    const int count = Count();
    if (count == 0) return -1;
    if (start < 0 || start >= count) start = count - 1;  // so the search begins at item 0
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        if (match(Text(index))) return index;
    }
    return -1;
}

int ListBoxModel::FindExact(int start, const std::u16string& text) const {
    return Search(start, [&](const std::u16string& item) { return CompareListText(item, text) == 0; });
}

int ListBoxModel::FindPrefix(int start, const std::u16string& prefix) const {
    return Search(start, [&](const std::u16string& item) { return StartsWithFolded(item, prefix); });
}

int ListBoxModel::FindInitial(int start, char16_t letter) const {
    const std::u16string prefix(1, letter);
    return Search(start, [&](const std::u16string& item) { return StartsWithFolded(item, prefix); });
}

void ListBoxModel::SetTop(int index, int rows) {
    // The last top that still fills the rows: 10 items in 4 rows give 6. A list that fits stays at
    // 0.
    const int lastTop = std::max(0, Count() - std::max(rows, 1));
    top = std::clamp(index, 0, lastTop);
}

void ListBoxModel::ScrollIntoView(int index, int rows) {
    if (!Valid(index)) return;
    rows = std::max(rows, 1);
    if (index < top) {
        top = index;
    } else if (index >= top + rows) {
        // Scrolls just far enough to make the item the bottom row: item 9 in 4 rows gives top 6.
        top = index - rows + 1;
    }
}

}  // namespace device
