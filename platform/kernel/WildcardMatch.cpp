/*
 * Tests a whole name against a pattern of letters, ? and *, ignoring case through lstrcmpiW. The
 * pattern *.* is treated as *, so it also accepts names without a dot.
 */
#include "platform/kernel/WildcardMatch.h"

#include "platform/api/kernel.h"

namespace device {
namespace {

bool SameLetter(char16_t a, char16_t b) {
    if (a == b) return true;
    const char16_t x[2] = {a, 0};
    const char16_t y[2] = {b, 0};
    return lstrcmpiW(x, y) == 0;
}

}  // namespace

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") pattern = u"*";
    // Greedy match with one backtrack point for the last star: linear in practice.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::u16string_view::npos;
    std::size_t resumeName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && SameLetter(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeName = n;
        } else if (starAt != std::u16string_view::npos) {
            // After a mismatch the last star swallows one more unit and matching restarts behind
            // it. With *ab and "aab", b fails against the second a, so the star takes the first a
            // and "ab" then matches.
            p = starAt + 1;
            n = ++resumeName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace device
