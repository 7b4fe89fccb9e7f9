// The filter list of a file dialog record: pairs of display text and patterns.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

struct FileFilter {
    std::u16string display;
    std::vector<std::u16string> patterns;  // "*.html;*.htm" split at the semicolons
};

// Reads pairs until an empty display text or a display text without its pattern. Reads at most
// `limit` units, so a list missing its final empty string ends there instead of running on.
std::vector<FileFilter> ReadFilterPairs(LPCWSTR list, std::size_t limit = 32768);

// The record's 1-based filter index as a list index: 0 or out of range chooses the first.
std::size_t FilterIndexToList(DWORD index, std::size_t count);

// Whether a file name passes the filter; a list without filters passes everything.
bool PassesFilter(const std::vector<FileFilter>& filters, std::size_t chosen, const std::u16string& name);

}  // namespace device
