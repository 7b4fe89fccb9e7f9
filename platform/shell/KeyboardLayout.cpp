/*
 * Builds the rectangles of the on-screen keys and finds the key under a point. A table lists the
 * keys row by row, each row adding up to 20 half-key units, and the layout turns units into pixels
 * for the size it is given. Nothing is kept between calls: the caller holds the returned vector
 * and passes it back for hit tests.
 */
#include "platform/shell/KeyboardLayout.h"

#include "platform/api/messages.h"

namespace device {

namespace {

constexpr int Rows = 5;
constexpr int UnitsPerRow = 20;  // half-key units, so wide keys can be one and a half keys

struct KeyPlan {
    PanelKeyKind kind;
    char16_t normal;
    char16_t shifted;
    WORD virtualKey;
    const char16_t* label;  // null: the character itself
    int units;
};

KeyPlan Char(char16_t normal, char16_t shifted) { return {PanelKeyKind::Character, normal, shifted, 0, nullptr, 2}; }

// Markup needs < > / = and " within reach, so they get a row of their own with the space bar.
std::vector<std::vector<KeyPlan>> Specs() {
    std::vector<std::vector<KeyPlan>> rows(Rows);
    const char16_t* digits = u"1234567890";
    const char16_t* symbols = u"!@#$%^&*()";
    for (int i = 0; i < 10; ++i) rows[0].push_back(Char(digits[i], symbols[i]));
    // The letters are lower-case ASCII, so subtracting 32 gives the capital: 'q' is 113 and 'Q' is
    // 81.
    for (char16_t c : std::u16string(u"qwertyuiop")) rows[1].push_back(Char(c, static_cast<char16_t>(c - 32)));
    for (char16_t c : std::u16string(u"asdfghjkl")) rows[2].push_back(Char(c, static_cast<char16_t>(c - 32)));
    rows[2].push_back({PanelKeyKind::VirtualKey, 0, 0, VK_BACK, u"\u2190", 2});
    rows[3].push_back({PanelKeyKind::Shift, 0, 0, 0, u"\u21E7", 2});
    for (char16_t c : std::u16string(u"zxcvbnm")) rows[3].push_back(Char(c, static_cast<char16_t>(c - 32)));
    rows[3].push_back(Char(u',', u';'));
    rows[3].push_back(Char(u'.', u':'));
    // Widths differ here but still make 20 units: Tab 3, five characters at 2, space 4, Enter 3.
    rows[4].push_back({PanelKeyKind::VirtualKey, 0, 0, VK_TAB, u"Tab", 3});
    rows[4].push_back(Char(u'<', u'<'));
    rows[4].push_back(Char(u'>', u'>'));
    rows[4].push_back(Char(u'/', u'?'));
    rows[4].push_back(Char(u'=', u'+'));
    rows[4].push_back(Char(u'"', u'\''));
    rows[4].push_back({PanelKeyKind::Character, u' ', u' ', 0, nullptr, 4});
    rows[4].push_back({PanelKeyKind::VirtualKey, 0, 0, VK_RETURN, u"\u21B5", 3});
    return rows;
}

}  // namespace

std::vector<PanelKey> LayOutKeyboard(int width, int height) {
    std::vector<PanelKey> keys;
    const auto rows = Specs();
    for (int r = 0; r < Rows; ++r) {
        int unit = 0;
        const int top = height * r / Rows;
        const int bottom = height * (r + 1) / Rows;
        for (const KeyPlan& plan : rows[r]) {
            PanelKey key;
            key.kind = plan.kind;
            key.normal = plan.normal;
            key.shifted = plan.shifted;
            key.virtualKey = plan.virtualKey;
            key.label = plan.label ? plan.label : std::u16string(1, plan.normal);
            // Both edges come from the running unit count, so neighbours share an edge and
            // rounding leaves no gap. At width 240, Tab spans 0 to 36 and the next key 36 to 60.
            key.rect = RECT{width * unit / UnitsPerRow, top, width * (unit + plan.units) / UnitsPerRow, bottom};
            unit += plan.units;
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

// Right and bottom edges are exclusive, so a point on a shared edge belongs to the right or lower
// key. The result points into the caller's vector and is valid only while that stays unchanged.
const PanelKey* KeyAt(const std::vector<PanelKey>& keys, POINT point) {
    for (const PanelKey& key : keys) {
        if (point.x >= key.rect.left && point.x < key.rect.right && point.y >= key.rect.top &&
            point.y < key.rect.bottom) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace device
