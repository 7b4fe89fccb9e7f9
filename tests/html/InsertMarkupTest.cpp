// Markup goes before and after the selection, never over it, and the caret ends where the user
// types next.
#include <gtest/gtest.h>

#include <string>

#include "html/EditorWindowFixture.h"
#include "html/MarkupTable.h"

namespace {

class InsertMarkupTest : public test::EditorWindowTest {};

// One insertion: the text, the selection before it, and the caret expected after it.
struct InsertCase {
    const char16_t* text;
    DWORD anchor;
    DWORD caret;
    const char16_t* opening;  // null: none
    const char16_t* closing;
    const char16_t* expected;
    DWORD expectedCaret;
};

TEST_F(InsertMarkupTest, PlacesTheTextsAroundTheSelection) {
    // With both texts, the caret lands behind the selected text and before the closing one: "cd"
    // ends at 4, plus 3 for "<i>", gives 7. With only an opening text it lands right behind that
    // text, before the selection, as the image row shows with 28. With only a closing text it
    // lands behind it: 4 + 6 = 10.
    const InsertCase cases[] = {
        {u"", 0, 0, u"<b>", u"</b>", u"<b></b>", 3},
        {u"word", 0, 4, u"<b>", u"</b>", u"<b>word</b>", 7},
        {u"word", 4, 0, u"<b>", u"</b>", u"<b>word</b>", 7},  // selected backwards
        {u"abcdef", 2, 4, u"<i>", u"</i>", u"ab<i>cd</i>ef", 7},
        {u"word", 0, 4, nullptr, u"<br />", u"word<br />", 10},
        {u"word", 2, 2, nullptr, u"<br />", u"wo<br />rd", 8},
        {u"pic", 0, 3, u"<img src=\"\" alt=\"\" border=0>", nullptr, u"<img src=\"\" alt=\"\" border=0>pic", 28},
        {u"ab", 1, 1, u"<hr />", nullptr, u"a<hr />b", 7},
        {u"", 0, 0, u"<ul>\r\n\t<li>", u"\r\n</ul>", u"<ul>\r\n\t<li>\r\n</ul>", 11},
        {u"x", 0, 1, u"<ul>\r\n\t<li>", u"\r\n</ul>", u"<ul>\r\n\t<li>x\r\n</ul>", 12},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.expected)));
        SetText(c.text);
        editor->TextControl().SetSelection(c.anchor, c.caret);
        editor->InsertMarkup(c.opening, c.closing);
        EXPECT_EQ(Text(), c.expected);
        const Selection after = editor->TextControl().GetSelection();
        EXPECT_EQ(after.start, c.expectedCaret);
        EXPECT_EQ(after.end, c.expectedCaret) << "nothing stays selected";
    }
}

TEST_F(InsertMarkupTest, TheTemplateWrapsTheSelectionIntoTheBody) {
    SetText(u"");
    Command(ID_HTML_TEMPLATE);
    EXPECT_EQ(Text().size(), 140u);
    // The body's content starts at 120, which is 112 characters of head plus 8 for "<body>" and
    // its line break. The second run adds the four selected characters and ends at 124.
    EXPECT_EQ(editor->TextControl().GetSelection().start, 120u);
    SetText(u"body");
    editor->TextControl().SetSelection(0, 4);
    Command(ID_HTML_TEMPLATE);
    EXPECT_EQ(Text().substr(112), u"<body>\r\nbody\r\n</body>\r\n</html>\r\n");
    EXPECT_EQ(editor->TextControl().GetSelection().start, 124u);
}

TEST_F(InsertMarkupTest, WithoutATextControlCommandsDoNothing) {
    // Only the text control goes, while the editor window stays. Each command must still report
    // itself handled with 1, although there is nothing to insert into.
    DestroyWindow(editor->TextControl().Handle());
    for (const MarkupRow& row : FixedMarkup()) {
        EXPECT_EQ(editor->OnCommand(editor->Window(), row.id, nullptr, 0), 1) << row.id;
    }
    EXPECT_EQ(editor->OnCommand(editor->Window(), ID_HTML_TEMPLATE, nullptr, 0), 1);
    EXPECT_TRUE(IsWindow(editor->Window()));
}

}  // namespace
