/*
 * Checks the name built for a recovery file: the document's last path part without its extension,
 * a time stamp, and the serial number when it is above 1. An empty or null document name becomes
 * "Document".
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/RecoveryFile.h"

namespace {

TEST(RecoveryFile, NameShowsTheDocumentAndTheTime) {
    // The third field is the day of the week, so 4 is the day and the stamp reads 20260304.
    const SYSTEMTIME time{2026, 3, 0, 4, 5, 6, 7, 0};
    struct Case {
        const char16_t* document;
        int serial;
        const char16_t* name;
    } cases[] = {
        {u"\\home\\me\\Documents\\page.html", 1, u"page-20260304-050607.html"},
        {u"\\home\\me\\notes.v2.txt", 1, u"notes.v2-20260304-050607.html"},
        {u"\\home\\me\\README", 1, u"README-20260304-050607.html"},
        {u"\\home\\.hidden", 1, u".hidden-20260304-050607.html"},
        {u"Default1.html", 3, u"Default1-20260304-050607-3.html"},
        {u"\\home\\me\\", 1, u"Document-20260304-050607.html"},
        {nullptr, 1, u"Document-20260304-050607.html"},
    };
    for (const Case& c : cases) {
        WCHAR name[MAX_PATH] = {};
        RecoveryFileName(c.document, time, c.serial, name, MAX_PATH);
        EXPECT_EQ(std::u16string(name), c.name);
    }
    // A name as long as names may be is cut so the time still fits.
    const std::u16string longName = u"\\d\\" + std::u16string(250, u'n') + u".html";
    WCHAR name[MAX_PATH] = {};
    RecoveryFileName(longName.c_str(), time, 2, name, MAX_PATH);
    const std::u16string made(name);
    EXPECT_LE(made.size(), 255u);
    // The tail is 23 characters, so at most 232 of the 250 letters can stay within 255.
    EXPECT_EQ(made.substr(made.size() - 23), u"-20260304-050607-2.html");
}

}  // namespace
