// The pure rules of the file dialogs: filter pairs and what a typed name becomes.
#include <gtest/gtest.h>

#include "platform/commdlg/FileFilters.h"
#include "platform/commdlg/FileNameRules.h"

namespace {

using namespace device;

// A filter string as the program makes it: bars of the string table turned into zeros.
std::u16string Pairs(std::u16string barred) {
    for (auto& unit : barred) {
        if (unit == u'|') unit = 0;
    }
    return barred + u'\0';
}

// A pair is a display text followed by its patterns, split at semicolons. Matching ignores case
// and covers the whole name, so page.html.bak fails; *.* also takes a name without a dot, and
// filter number 9, past the seven, lets a name through.
TEST(FileFilters, PairsOfTheProgramsFilterString) {
    const std::u16string list = Pairs(
        u"HTML Files|*.html;*.htm|Script Files|*.asp;*.aspx;*.js;*.vbs|Text Files (*.txt)|*.txt|C Sources (*.c)|*.c|"
        u"C++ Sources (*.cpp)|*.cpp|Headers (*.h)|*.h|All Files|*.*|");
    const auto filters = ReadFilterPairs(list.c_str());
    ASSERT_EQ(filters.size(), 7u);
    EXPECT_EQ(filters[0].display, u"HTML Files");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::u16string>{u"*.html", u"*.htm"}));
    EXPECT_EQ(filters[1].patterns.size(), 4u);
    EXPECT_EQ(filters[6].display, u"All Files");

    struct Case {
        std::size_t filter;
        std::u16string name;
        bool passes;
    };
    const Case cases[] = {
        {0, u"index.html", true}, {0, u"PAGE.HTM", true}, {0, u"page.html.bak", false}, {0, u"notes.txt", false},
        {1, u"app.js", true},     {6, u"README", true},   {6, u"a.b.c", true},          {9, u"anything", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PassesFilter(filters, c.filter, c.name), c.passes) << c.filter;
    }
}

TEST(FileFilters, DamagedListsEndWhereTheyStopMakingSense) {
    // Text with *.txt is a full pair, while Orphan has no pattern after it, so one pair is kept.
    // The second argument is the number of units that may be read.
    const std::u16string noPattern = std::u16string(u"Text\0*.txt\0Orphan\0", 18);
    EXPECT_EQ(ReadFilterPairs(noPattern.c_str(), noPattern.size()).size(), 1u);
    const std::u16string unterminated(u"Text\0*.txt", 10);  // no final zeros within the limit
    EXPECT_EQ(ReadFilterPairs(unterminated.c_str(), unterminated.size()).size(), 0u);
    EXPECT_TRUE(ReadFilterPairs(nullptr).empty());
    EXPECT_TRUE(ReadFilterPairs(u"").empty());
}

TEST(FileFilters, IndexReadFromTheRecord) {
    // The record counts filters from 1: 2 becomes entry 1 and 7 becomes entry 6. Zero and values
    // above the count of 7 fall back to the first entry.
    const std::pair<DWORD, std::size_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {7, 6}, {8, 0}, {0xFFFFFFFF, 0}};
    for (const auto& [index, expected] : cases) EXPECT_EQ(FilterIndexToList(index, 7), expected) << index;
}

// A typed name is joined to the folder unless it starts at the root or at the home folder, and its
// steps are resolved: \srv\site with ../a.html gives \srv\a.html. Spaces around the name go, and a
// blank one gives an empty path.
TEST(FileNameRules, TypedNames) {
    struct Case {
        std::u16string folder;
        std::u16string typed;
        std::u16string path;
    };
    const Case cases[] = {
        {u"\\home\\me", u"page", u"\\home\\me\\page"},
        {u"\\home\\me", u"  page.htm ", u"\\home\\me\\page.htm"},
        {u"\\home\\me", u"\\tmp\\other.txt", u"\\tmp\\other.txt"},  // a full path
        {u"\\", u"top", u"\\top"},
        {u"\\home", u"   ", u""},
        // Desktop paths: '/' separates, "~/" is the home folder, "." and ".." steps resolve.
        {u"\\home\\me", u"/srv/site/a.html", u"\\srv\\site\\a.html"},
        {u"\\home\\me", u"sub/a.html", u"\\home\\me\\sub\\a.html"},
        {u"\\srv\\site", u"../a.html", u"\\srv\\a.html"},
        {u"\\srv\\site", u"./x/../b.htm", u"\\srv\\site\\b.htm"},
        {u"\\srv", u"../../../up.txt", u"\\up.txt"},  // never above the root
        {u"\\srv", u"//a//b\\\\c", u"\\a\\b\\c"},
        {u"\\srv", u"~/notes.txt", u"\\home\\me\\notes.txt"},
        {u"\\srv", u"~", u"\\home\\me"},
        {u"\\srv", u"~\\d\\..\\n.txt", u"\\home\\me\\n.txt"},
        {u"\\srv", u"~name.txt", u"\\srv\\~name.txt"},  // only "~/" is the home folder
        {u"\\srv", u"..", u"\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveTypedName(c.folder, c.typed, u"\\home\\me"), c.path) << c.typed.size();
    // Without the third argument, ~ is an ordinary folder name.
    EXPECT_EQ(ResolveTypedName(u"\\srv", u"~/n.txt"), u"\\srv\\~\\n.txt") << "no home folder known";
}

// A dot counts as an extension when it's in the last part of the path, even with nothing after it:
// page. stays as it is, while \d.x\page gets .html. The dot of .txt isn't doubled.
TEST(FileNameRules, DefaultExtensionOnlyForANameWithout) {
    struct Case {
        std::u16string path;
        std::u16string extension;
        std::u16string result;
    };
    const Case cases[] = {
        {u"\\d\\page", u"html", u"\\d\\page.html"},  {u"\\d\\page.htm", u"html", u"\\d\\page.htm"},
        {u"\\d\\page.", u"html", u"\\d\\page."},     {u"\\d.x\\page", u"html", u"\\d.x\\page.html"},
        {u"\\d\\page", u"", u"\\d\\page"},           {u"\\d\\page", u".txt", u"\\d\\page.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.result);
    EXPECT_EQ(FolderOfPath(u"\\top"), u"\\");
    EXPECT_EQ(FolderOfPath(u"\\a\\b"), u"\\a");
    EXPECT_EQ(NameOffset(u"\\a\\b.txt"), 3u);
    EXPECT_EQ(ExtensionOffset(u"\\a\\b.txt"), 5u);
    // 0 means there's no extension; for \a\b.txt the 5 is the unit after the dot.
    EXPECT_EQ(ExtensionOffset(u"\\a.d\\b"), 0u);
}

}  // namespace
