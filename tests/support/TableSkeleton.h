// The markup the table dialog is expected to build, written the plain way: cell by cell.
#pragma once

#include <string>

namespace test {

inline std::u16string TableSkeleton(const std::u16string& attributes, int rows, int columns) {
    std::u16string text = u"<table " + attributes + u">\r\n";
    for (int r = 0; r < rows; ++r) {
        text += u"<tr>\r\n";
        for (int c = 0; c < columns; ++c) text += u"<td></td>\r\n";
        text += u"</tr>\r\n";
    }
    return text + u"</table>\r\n";
}

}  // namespace test
