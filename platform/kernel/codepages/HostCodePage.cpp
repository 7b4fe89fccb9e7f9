/*
 * Finds the code page that the host locale calls for, and reads the option that can name one
 * instead. HostCodePage briefly adopts the environment's locale, passes its character set name to
 * CodePageForCodeset, and keeps the answer for later calls.
 */
#include "platform/kernel/codepages/HostCodePage.h"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace device {
namespace {

std::string Normalised(std::string_view name) {
    std::string out;
    for (char c : name) {
        // Dropping separators and raising case lets different spellings meet: "iso_8859-1" and
        // "ISO-8859-1" both become ISO88591.
        if (c == '-' || c == '_' || c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

unsigned CodePageForCodeset(std::string_view codeset) {
    std::string name = Normalised(codeset);
    if (name == "CP1252" || name == "WINDOWS1252") return 1252;
    if (name == "ISO88591" || name == "LATIN1" || name == "ISO885911987" || name == "L1") return 28591;
    return 65001;
}

unsigned HostCodePage() {
    // Every conversion asks; a local static answers with one inlined check after the first time.
    static const unsigned page = [] {
        unsigned found = 65001;
        // Ask for the environment's locale without leaving it set for the rest of the process.
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        // The name is copied because a later setlocale call may overwrite the string that current
        // points to.
        std::string saved = current != nullptr ? current : "C";
        // If the environment names a locale the host cannot set, found stays at 65001.
        if (std::setlocale(LC_CTYPE, "") != nullptr) found = CodePageForCodeset(nl_langinfo(CODESET));
        std::setlocale(LC_CTYPE, saved.c_str());
        return found;
    }();
    return page;
}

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
    return std::nullopt;
}

}  // namespace device
