/*
 * Reads a filter list such as "Pages", "*.html;*.htm" and a final empty string, each ended by a
 * zero, into display texts with their patterns. ReadFilterPairs moves one position through the
 * list, and PassesFilter later tests file names against the chosen entry.
 */
#include "platform/commdlg/FileFilters.h"

#include "platform/kernel/files/WildcardMatch.h"

namespace device {

namespace {

// Reads one zero-terminated string from `at`; false when the limit comes first.
bool ReadString(LPCWSTR list, std::size_t limit, std::size_t& at, std::u16string& out) {
    out.clear();
    while (at < limit) {
        const char16_t unit = list[at++];
        // The position is already past the zero, so the next call starts at the following string.
        if (unit == 0) return true;
        out.push_back(unit);
    }
    return false;
}

std::vector<std::u16string> SplitPatterns(const std::u16string& patterns) {
    std::vector<std::u16string> out;
    std::u16string current;
    for (char16_t unit : patterns) {
        if (unit == u';') {
            if (!current.empty()) out.push_back(current);
            // Empty pieces are dropped and spaces before a pattern skipped: "*.htm;; *.html" gives
            // two patterns.
            current.clear();
        } else if (unit != u' ' || !current.empty()) {
            current.push_back(unit);
        }
    }
    while (!current.empty() && current.back() == u' ') current.pop_back();
    if (!current.empty()) out.push_back(current);
    return out;
}

}  // namespace

std::vector<FileFilter> ReadFilterPairs(LPCWSTR list, std::size_t limit) {
    std::vector<FileFilter> filters;
    if (!list) return filters;
    std::size_t at = 0;
    std::u16string display;
    std::u16string patterns;
    // A pair cut off by the limit is dropped whole. An empty pattern string still makes a filter,
    // one that no name passes.
    while (ReadString(list, limit, at, display) && !display.empty() && ReadString(list, limit, at, patterns)) {
        filters.push_back(FileFilter{display, SplitPatterns(patterns)});
    }
    return filters;
}

std::size_t FilterIndexToList(DWORD index, std::size_t count) {
    // With two filters, index 2 gives 1, while 0 and 3 give 0. An empty list also gives 0, which
    // PassesFilter sees as out of range and so lets everything pass.
    return index >= 1 && index <= count ? index - 1 : 0;
}

bool PassesFilter(const std::vector<FileFilter>& filters, std::size_t chosen, const std::u16string& name) {
    if (chosen >= filters.size()) return true;
    for (const std::u16string& pattern : filters[chosen].patterns) {
        if (MatchesWildcard(pattern, name)) return true;
    }
    return false;
}

}  // namespace device
