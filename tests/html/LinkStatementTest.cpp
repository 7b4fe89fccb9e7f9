// The link dialog builds its statement from the six fields and the box, in a fixed order, exactly
// as typed, and never past its buffer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "html/LinkDialog.h"
#include "support/ProgramDevice.h"

namespace {

using Fields = std::vector<std::pair<int, std::u16string>>;

// Each Run drives one dialog and copies the contents of its lists into the fixture, because the
// controls are gone once RunModal returns.
class LinkStatementTest : public ::testing::Test {
protected:
    // Runs the dialog, fills it as a person would, and confirms it with Done (or cancels it).
    INT_PTR Run(LinkDialog& dialog, const Fields& fields, bool disabled, int press = IDOK) {
        // Queued before RunModal, which does not return until the dialog closes. The fields are
        // filled in the order given, so a case can type them in a different order from the one the
        // statement uses.
        device.Then([fields, disabled, press, this](HWND box) {
            // The fixture outlives a single run, so items from an earlier dialog must go before
            // new ones are added.
            relItems.clear();
            HWND rel = GetDlgItem(box, IDC_LINK_REL);
            const LRESULT count = SendMessageW(rel, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                WCHAR item[64] = {};
                SendMessageW(rel, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                relItems.push_back(item);
            }
            WCHAR type[64] = {};
            SendDlgItemMessageW(box, IDC_LINK_TYPE, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(type));
            typeItem = type;
            typeCount = SendDlgItemMessageW(box, IDC_LINK_TYPE, CB_GETCOUNT, 0, 0);
            // On a combo box this sets the text of the edit part and selects nothing, so a value
            // outside the list can be entered as well.
            for (const auto& [id, text] : fields) SetDlgItemTextW(box, id, text.c_str());
            if (disabled) CheckDlgButton(box, IDC_LINK_DISABLED, BST_CHECKED);
            // Posted so that the script finishes before the dialog acts on the button.
            PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(press), 0);
        });
        return dialog.RunModal(device.parent);
    }

    test::ProgramDevice device;
    std::vector<std::u16string> relItems;
    std::u16string typeItem;
    LRESULT typeCount = 0;
};

struct LinkCase {
    const char* name;
    Fields fields;
    bool disabled;
    std::u16string statement;
};

TEST_F(LinkStatementTest, FieldsAndBoxGiveTheStatement) {
    // The order is always rel, href, src, type, title, id. An empty field drops its whole
    // attribute, and a filled one brings its own trailing space, so no fields give "<link >" and
    // the box alone gives "<link disabled>". Spaces count as content, quotes and angle brackets go
    // through unchanged, and each field yields at most 255 characters: the 300 typed into href are
    // cut.
    const LinkCase cases[] = {
        {"empty", {}, false, u"<link >"},
        {"empty, disabled", {}, true, u"<link disabled>"},
        {"typed out of order",
         {{IDC_LINK_TYPE, u"text/css"}, {IDC_LINK_HREF, u"a.css"}, {IDC_LINK_REL, u"stylesheet"}},
         false, u"<link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\" >"},
        {"three and disabled",
         {{IDC_LINK_REL, u"stylesheet"}, {IDC_LINK_HREF, u"a.css"}, {IDC_LINK_TYPE, u"text/css"}},
         true, u"<link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\" disabled>"},
        {"all six",
         {{IDC_LINK_ID, u"i"}, {IDC_LINK_TITLE, u"t"}, {IDC_LINK_TYPE, u"y"},
          {IDC_LINK_SRC, u"s"}, {IDC_LINK_HREF, u"h"}, {IDC_LINK_REL, u"r"}},
         false, u"<link rel=\"r\" href=\"h\" src=\"s\" type=\"y\" title=\"t\" id=\"i\" >"},
        {"not an item", {{IDC_LINK_REL, u"made-up"}}, false, u"<link rel=\"made-up\" >"},
        {"unescaped", {{IDC_LINK_TITLE, u"a\"b&c<d>"}}, false, u"<link title=\"a\"b&c<d>\" >"},
        {"spaces only", {{IDC_LINK_SRC, u"  "}}, false, u"<link src=\"  \" >"},
        {"cut to 255", {{IDC_LINK_HREF, std::u16string(300, u'h')}}, false,
         u"<link href=\"" + std::u16string(255, u'h') + u"\" >"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no statement carries over from the one before.
        LinkDialog dialog(device.instance);
        ASSERT_EQ(Run(dialog, c.fields, c.disabled), 1);
        EXPECT_EQ(std::u16string(dialog.statement), c.statement);
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(LinkStatementTest, TheListsOfferTheirItemsAndNothingIsCurrent) {
    LinkDialog dialog(device.instance);
    ASSERT_EQ(Run(dialog, {}, false), 1);
    // The order matters as well as the content, since the vectors are compared item by item.
    const std::vector<std::u16string> rel = {u"stylesheet", u"fontdef",  u"home",   u"toc",   u"contents", u"index",
                                             u"glossary",   u"up",       u"parent", u"child", u"next",     u"previous",
                                             u"last",       u"end",      u"first",  u"help"};
    EXPECT_EQ(relItems, rel);
    EXPECT_EQ(typeCount, 1);
    EXPECT_EQ(typeItem, u"text/css");
    // A preselected item would have shown up as an attribute, because nothing was typed into the
    // fields.
    EXPECT_EQ(std::u16string(dialog.statement), u"<link >") << "no item was preselected";
}

TEST_F(LinkStatementTest, TheLongestStatementFitsWhole) {
    const std::u16string v(300, u'v');
    const Fields all = {{IDC_LINK_REL, v},   {IDC_LINK_HREF, v},  {IDC_LINK_SRC, v},
                        {IDC_LINK_TYPE, v},  {IDC_LINK_TITLE, v}, {IDC_LINK_ID, v}};
    LinkDialog dialog(device.instance);
    ASSERT_EQ(Run(dialog, all, true), 1);
    const std::u16string cut(255, u'v');
    const std::u16string expected = u"<link rel=\"" + cut + u"\" href=\"" + cut + u"\" src=\"" + cut + u"\" type=\"" +
                                    cut + u"\" title=\"" + cut + u"\" id=\"" + cut + u"\" disabled>";
    // Six values of 255 make 1530. The attribute names, with equals signs, quotes and trailing
    // spaces, add 45, "<link " adds 6 and "disabled>" adds 9, which makes 1590. A new attribute or
    // a longer field limit raises this maximum, and the statement buffer must hold it along with
    // its terminator.
    EXPECT_EQ(expected.size(), 1590u);
    EXPECT_EQ(std::u16string(dialog.statement), expected);
}

TEST_F(LinkStatementTest, CancelWritesNoStatement) {
    LinkDialog dialog(device.instance);
    // A field is filled and the box is checked before Cancel, so the empty statement shows that
    // input alone writes nothing.
    EXPECT_EQ(Run(dialog, {{IDC_LINK_HREF, u"x"}}, true, IDCANCEL), 0);
    EXPECT_EQ(dialog.statement[0], 0);
}

}  // namespace
