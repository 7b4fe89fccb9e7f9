#include "platform/kernel/codepages/HostCodePage.h"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace device {
namespace {

std::string Normalised(std::string_view name) {
    std::string out;
    for (char c : name) {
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
        std::string saved = current != nullptr ? current : "C";
        if (std::setlocale(LC_CTYPE, "") != nullptr) found = CodePageForCodeset(nl_langinfo(CODESET));
        std::setlocale(LC_CTYPE, saved.c_str());
        return found;
    }();
    return page;
}

}  // namespace device
