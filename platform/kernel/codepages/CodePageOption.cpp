/*
 * Turns the command-line spelling of a code page into its number by lowering ASCII capitals and
 * looking for an exact match in a fixed table.
 */
#include "platform/kernel/codepages/CodePageOption.h"

#include <string>

namespace device {

std::optional<int> CodePageFromOption(std::string_view text) {
    std::string name;
    for (char c : text) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    struct Spelling {
        const char* name;
        int page;
    };
    static const Spelling spellings[] = {
        {"locale", 0},         {"0", 0},
        {"utf-8", 65001},      {"utf8", 65001},       {"65001", 65001},
        {"1252", 1252},        {"cp1252", 1252},      {"windows-1252", 1252},
        {"28591", 28591},      {"iso-8859-1", 28591}, {"latin1", 28591},
    };
    for (const Spelling& spelling : spellings) {
        if (name == spelling.name) return spelling.page;
    }
    // An empty result differs from 0, which is the valid answer for "locale".
    return std::nullopt;
}

}  // namespace device
