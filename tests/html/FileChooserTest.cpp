// What a file chooser hands the device's file dialogs, and what it takes back from them.
#include "html/FileChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "support/ProgramDevice.h"

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// The zero-separated list as (display text, pattern) pairs, up to the empty string that ends it.
Pairs ReadPairs(LPCWSTR list, size_t capacity) {
    Pairs pairs;
    size_t at = 0;
    // At the top of the loop the position stands on the first character of a display text, or on
    // the zero that ends the list. For "A", "b" and the closing empty string it goes 0, 2, 4 and
    // stops there with one pair.
    while (at < capacity && list[at] != 0) {
        std::u16string display(list + at);
        at += display.size() + 1;
        // A display text with no room left for its pattern is dropped rather than read past the
        // capacity.
        if (at >= capacity) break;
        std::u16string pattern(list + at);
        at += pattern.size() + 1;
        pairs.emplace_back(display, pattern);
    }
    return pairs;
}

// The pairs are in list order and are compared by position, so a reordered filter fails as well as
// a changed one.
struct FilterCase {
    UINT filterId;
    Pairs pairs;
};

TEST(FileChooserFilter, BarsBecomePairsEndingInAnEmptyString) {
    test::ProgramDevice device;
    const FilterCase cases[] = {
        {IDS_OPEN_FILTER,
         {{u"HTML Files", u"*.html;*.htm"},
          {u"Script Files", u"*.asp;*.aspx;*.js;*.vbs"},
          {u"Text Files (*.txt)", u"*.txt"},
          {u"C Sources (*.c)", u"*.c"},
          {u"C++ Sources (*.cpp)", u"*.cpp"},
          {u"Headers (*.h)", u"*.h"},
          {u"All Files", u"*.*"}}},
        {IDS_SAVE_FILTER,
         {{u"HTML Files (*.html)", u"*.html"},
          {u"HTML Files (*.htm)", u"*.htm"},
          {u"ASP Files", u"*.asp"},
          {u"ASP.Net Files", u"*.aspx"},
          {u"JavaScript Files", u"*.js"},
          {u"VbScript Files", u"*.vbs"},
          {u"Text Files (*.txt)", u"*.txt"},
          {u"C Sources (*.c)", u"*.c"},
          {u"C++ Sources (*.cpp)", u"*.cpp"},
          {u"Headers (*.h)", u"*.h"},
          {u"CSS Files (*.css)", u"*.css"}}},
    };
    for (const FilterCase& c : cases) {
        // A new chooser for each list, so that nothing of the list loaded before can stand in for
        // a missing ending.
        FileChooser chooser;
        chooser.LoadFilter(device.instance, c.filterId, IDS_DEFAULT_EXTENSION);
        EXPECT_EQ(ReadPairs(chooser.Filter(), FileChooser::FilterSize), c.pairs) << c.filterId;
        // The list ends in an empty string: two zeros in a row after the last pattern.
        size_t length = 0;
        // Each pair takes up its two texts and a zero after each: "All Files" with "*.*" is 9 + 3
        // + 2 = 14. The sum is therefore the index of the zero that forms the closing empty
        // string.
        for (const auto& [display, pattern] : c.pairs) length += display.size() + pattern.size() + 2;
        ASSERT_LT(length, static_cast<size_t>(FileChooser::FilterSize));
        EXPECT_EQ(chooser.Filter()[length], 0);
    }
}

struct RecordCase {
    bool open;
    UINT titleId;
    std::u16string title;
    DWORD flags;
};

class FileChooserTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the private home is still there while the device
    // goes away.
    test::ScratchHome home;
    test::ProgramDevice device;
};

TEST_F(FileChooserTest, TheRecordCarriesTheBuffersTitleAndFlags) {
    const RecordCase cases[] = {
        {true, IDS_OPEN_TITLE, u"Open", 0x1804},
        {false, IDS_SAVE_AS_TITLE, u"Save As", 0x0806},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.open ? "open" : "save");
        FileChooser chooser;
        // Both cases load the open filter, since this test checks only that the record points at
        // the chooser's filter buffer, not what is in it.
        chooser.LoadFilter(device.instance, IDS_OPEN_FILTER, IDS_DEFAULT_EXTENSION);
        chooser.LoadTitle(device.instance, c.titleId);
        OPENFILENAMEW seen{};
        std::u16string caption;
        // The run call returns only once the dialog closes, so the record has to be copied from a
        // step queued beforehand. The cancel is posted, not sent, so the step finishes before the
        // dialog acts on it.
        device.Then([&](HWND box) {
            seen = chooser.Record();
            caption = test::TextOf(box);
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        const bool chosen = c.open ? chooser.RunOpen(device.parent) : chooser.RunSave(device.parent);
        EXPECT_FALSE(chosen);
        EXPECT_EQ(seen.lStructSize, sizeof(OPENFILENAMEW));
        EXPECT_EQ(seen.hwndOwner, device.parent);
        EXPECT_EQ(seen.hInstance, nullptr);
        // Addresses are compared, not texts: the record points into the chooser's own buffers,
        // which must outlive the dialog.
        EXPECT_EQ(seen.lpstrFilter, chooser.Filter());
        EXPECT_EQ(seen.lpstrCustomFilter, nullptr);
        EXPECT_EQ(seen.nMaxCustFilter, 0u);
        EXPECT_EQ(seen.nFilterIndex, 0u) << "a new chooser offers no earlier choice";
        EXPECT_EQ(seen.lpstrFile, chooser.File());
        EXPECT_EQ(seen.nMaxFile, static_cast<DWORD>(MAX_PATH));
        EXPECT_EQ(seen.lpstrFileTitle, nullptr);
        EXPECT_EQ(seen.nMaxFileTitle, 0u);
        EXPECT_EQ(seen.lpstrInitialDir, nullptr);
        ASSERT_NE(seen.lpstrTitle, nullptr);
        EXPECT_EQ(std::u16string(seen.lpstrTitle), c.title);
        EXPECT_EQ(seen.Flags, c.flags);
        ASSERT_NE(seen.lpstrDefExt, nullptr);
        EXPECT_EQ(std::u16string(seen.lpstrDefExt), u"html");
        EXPECT_EQ(seen.lCustData, 0);
        EXPECT_EQ(seen.lpfnHook, nullptr);
        EXPECT_EQ(seen.lpTemplateName, nullptr);
        EXPECT_EQ(caption, c.title) << "the dialog shows the title";
        EXPECT_EQ(chooser.File()[0], 0) << "a cancelled dialog leaves the file buffer empty";
    }
}

TEST_F(FileChooserTest, TheChosenPathAndFilterComeBack) {
    // No editor window runs here to make the documents folder, so the test makes it before writing
    // into it.
    std::filesystem::create_directories(home.Documents());
    test::WriteHostFile(home.Documents() / "page.html", "x");
    const std::u16string existing = test::DevicePath(home.Documents() / "page.html");

    FileChooser opener;
    opener.LoadFilter(device.instance, IDS_OPEN_FILTER, IDS_DEFAULT_EXTENSION);
    opener.LoadTitle(device.instance, IDS_OPEN_TITLE);
    device.ThenChoose(existing);
    ASSERT_TRUE(opener.RunOpen(device.parent));
    EXPECT_EQ(std::u16string(opener.File()), existing);
    // Filters are numbered from 1, so this is the "HTML Files" pair; the 0 of a new chooser means
    // no choice yet.
    EXPECT_EQ(opener.FilterIndex(), 1u) << "with no earlier choice the dialog used the first filter";
    EXPECT_GE(opener.FilterIndex(), 1u) << "the dialog reports the filter it used";

    // The save dialog gives a name without extension the default one.
    FileChooser saver;
    saver.LoadFilter(device.instance, IDS_SAVE_FILTER, IDS_DEFAULT_EXTENSION);
    saver.LoadTitle(device.instance, IDS_SAVE_AS_TITLE);
    // The default extension is held without its dot, and the dialog adds both: "fresh" becomes
    // "fresh.html".
    device.ThenChoose(test::DevicePath(home.Documents() / "fresh"));
    ASSERT_TRUE(saver.RunSave(device.parent));
    EXPECT_EQ(std::u16string(saver.File()), test::DevicePath(home.Documents() / "fresh.html"));
    EXPECT_FALSE(device.runaway);
}

}  // namespace
