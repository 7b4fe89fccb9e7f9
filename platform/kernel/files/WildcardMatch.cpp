/*
 * Compares a name with a pattern from left to right, going back to the latest star when a later
 * character fails.
 */
#include "platform/kernel/files/WildcardMatch.h"

#include "platform/kernel/WideStrings.h"

namespace device {

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") pattern = u"*";
    // Greedy match with one backtrack point for the last star: linear in practice.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::u16string_view::npos;
    std::size_t resumeName = 0;
    while (n < name.size()) {
        const bool same = p < pattern.size() && pattern[p] != u'*' && FoldCase(pattern[p]) == FoldCase(name[n]);
        if (p < pattern.size() && (pattern[p] == u'?' || same)) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeName = n;
        } else if (starAt != std::u16string_view::npos) {
            // The star takes one more character: with "*ab" on "aab", b fails on the second a, so
            // matching resumes there with "ab".
            p = starAt + 1;
            n = ++resumeName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Leftover stars match nothing, but other leftovers fail: "a?" does not match "a".
    return p == pattern.size();
}

}  // namespace device
