/*
 * Turns chord text into a key code, modifier flags and the character the key would type.
 * ParseKeyChord lowers the text, takes modifiers off the left one by one, looks up what remains
 * with KeyByName and asks TypedBy last, because the character depends on both the key and the
 * modifiers.
 */
#include "platform/host/script/KeyChords.h"

#include <array>
#include <cctype>

#include "platform/api/messages.h"

namespace device {

namespace {

struct NamedKey {
    std::string_view name;
    WORD key;
};

constexpr std::array<NamedKey, 15> namedKeys{{
    {"enter", VK_RETURN},
    {"tab", VK_TAB},
    {"esc", VK_ESCAPE},
    {"backspace", VK_BACK},
    {"delete", VK_DELETE},
    {"home", VK_HOME},
    {"end", VK_END},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"up", VK_UP},
    {"down", VK_DOWN},
    {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},
    {"space", VK_SPACE},
    {"insert", VK_INSERT},
}};

// What a US keyboard types for a digit key with Shift held.
constexpr std::string_view ShiftedDigits = ")!@#$%^&*(";

std::optional<WORD> KeyByName(std::string_view name) {
    // Letter and digit keys use the codes of the ASCII capital and of the digit, so "c" gives 'C'.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<WORD>('A' + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<WORD>(name[0]);
    for (const NamedKey& named : namedKeys) {
        if (named.name == name) return named.key;
    }
    // A plain "f" was taken as a letter above. "f10" reads 10 and gives VK_F1 + 9; "f13" is out of
    // range and "f05" is refused for its leading zero.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 12 && name[1] != '0') return static_cast<WORD>(VK_F1 + number - 1);
    }
    return std::nullopt;
}

char16_t TypedBy(const KeyChord& chord) {
    if (chord.ctrl || chord.alt) return 0;  // the device makes control characters itself
    // Adding 32 turns a capital's code into the small letter's: 'A' is 65, 'a' is 97.
    if (chord.key >= 'A' && chord.key <= 'Z') return static_cast<char16_t>(chord.shift ? chord.key : chord.key + 32);
    if (chord.key >= '0' && chord.key <= '9') {
        return static_cast<char16_t>(chord.shift ? ShiftedDigits[chord.key - '0'] : chord.key);
    }
    if (chord.key == VK_SPACE) return u' ';
    return 0;
}

}  // namespace

std::optional<KeyChord> ParseKeyChord(std::string_view text, std::string& error) {
    KeyChord chord;
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = lowered;
    // Caught before the loop, which would otherwise be left with an empty key name. So "ctrl+" and
    // "ctrl++" both fail here.
    if (rest.empty() || rest.back() == '+') {
        error = "no key in '" + std::string(text) + "'";
        return std::nullopt;
    }
    while (true) {
        const std::size_t plus = rest.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view modifier = rest.substr(0, plus);
        if (modifier == "ctrl") {
            chord.ctrl = true;
        } else if (modifier == "shift") {
            chord.shift = true;
        } else if (modifier == "alt") {
            chord.alt = true;
        } else {
            error = "unknown modifier '" + std::string(modifier) + "' in '" + std::string(text) + "'";
            return std::nullopt;
        }
        // Modifiers may come in any order and may repeat, since each only sets a flag.
        rest.remove_prefix(plus + 1);
    }
    const std::optional<WORD> key = KeyByName(rest);
    if (!key) {
        error = "unknown key '" + std::string(rest) + "'";
        return std::nullopt;
    }
    chord.key = *key;
    chord.typed = TypedBy(chord);
    return chord;
}

}  // namespace device
