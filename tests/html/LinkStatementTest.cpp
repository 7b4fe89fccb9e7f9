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

class LinkStatementTest : public ::testing::Test {
protected:
    // Runs the dialog, fills it as a person would, and confirms it with Done (or cancels it).
    INT_PTR Run(LinkDialog& dialog, const Fields& fields, bool disabled, int press = IDOK) {
        device.Then([fields, disabled, press, this](HWND box) {
            relItems.clear();
            HWND rel = GetDlgItem(box, LinkDialog::RelList);
            const LRESULT count = SendMessageW(rel, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                WCHAR item[64] = {};
                SendMessageW(rel, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                relItems.push_back(item);
            }
            WCHAR type[64] = {};
            SendDlgItemMessageW(box, LinkDialog::TypeList, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(type));
            typeItem = type;
            typeCount = SendDlgItemMessageW(box, LinkDialog::TypeList, CB_GETCOUNT, 0, 0);
            for (const auto& [id, text] : fields) SetDlgItemTextW(box, id, text.c_str());
            if (disabled) CheckDlgButton(box, LinkDialog::DisabledBox, BST_CHECKED);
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
    const LinkCase cases[] = {
        {"empty", {}, false, u"<link >"},
        {"empty, disabled", {}, true, u"<link disabled>"},
        {"typed out of order",
         {{LinkDialog::TypeList, u"text/css"}, {LinkDialog::HrefField, u"a.css"}, {LinkDialog::RelList, u"stylesheet"}},
         false, u"<link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\" >"},
        {"three and disabled",
         {{LinkDialog::RelList, u"stylesheet"}, {LinkDialog::HrefField, u"a.css"}, {LinkDialog::TypeList, u"text/css"}},
         true, u"<link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\" disabled>"},
        {"all six",
         {{LinkDialog::IdField, u"i"}, {LinkDialog::TitleField, u"t"}, {LinkDialog::TypeList, u"y"},
          {LinkDialog::SrcField, u"s"}, {LinkDialog::HrefField, u"h"}, {LinkDialog::RelList, u"r"}},
         false, u"<link rel=\"r\" href=\"h\" src=\"s\" type=\"y\" title=\"t\" id=\"i\" >"},
        {"not an item", {{LinkDialog::RelList, u"made-up"}}, false, u"<link rel=\"made-up\" >"},
        {"unescaped", {{LinkDialog::TitleField, u"a\"b&c<d>"}}, false, u"<link title=\"a\"b&c<d>\" >"},
        {"spaces only", {{LinkDialog::SrcField, u"  "}}, false, u"<link src=\"  \" >"},
        {"cut to 255", {{LinkDialog::HrefField, std::u16string(300, u'h')}}, false,
         u"<link href=\"" + std::u16string(255, u'h') + u"\" >"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkDialog dialog(device.instance);
        ASSERT_EQ(Run(dialog, c.fields, c.disabled), 1);
        EXPECT_EQ(std::u16string(dialog.statement), c.statement);
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(LinkStatementTest, TheListsOfferTheirItemsAndNothingIsCurrent) {
    LinkDialog dialog(device.instance);
    ASSERT_EQ(Run(dialog, {}, false), 1);
    const std::vector<std::u16string> rel = {u"stylesheet", u"fontdef",  u"home",   u"toc",   u"contents", u"index",
                                             u"glossary",   u"up",       u"parent", u"child", u"next",     u"previous",
                                             u"last",       u"end",      u"first",  u"help"};
    EXPECT_EQ(relItems, rel);
    EXPECT_EQ(typeCount, 1);
    EXPECT_EQ(typeItem, u"text/css");
    EXPECT_EQ(std::u16string(dialog.statement), u"<link >") << "no item was preselected";
}

TEST_F(LinkStatementTest, TheLongestStatementFitsWhole) {
    const std::u16string v(300, u'v');
    const Fields all = {{LinkDialog::RelList, v},   {LinkDialog::HrefField, v},  {LinkDialog::SrcField, v},
                        {LinkDialog::TypeList, v},  {LinkDialog::TitleField, v}, {LinkDialog::IdField, v}};
    LinkDialog dialog(device.instance);
    ASSERT_EQ(Run(dialog, all, true), 1);
    const std::u16string cut(255, u'v');
    const std::u16string expected = u"<link rel=\"" + cut + u"\" href=\"" + cut + u"\" src=\"" + cut + u"\" type=\"" +
                                    cut + u"\" title=\"" + cut + u"\" id=\"" + cut + u"\" disabled>";
    EXPECT_EQ(expected.size(), 1590u);
    EXPECT_EQ(std::u16string(dialog.statement), expected);
}

TEST_F(LinkStatementTest, CancelWritesNoStatement) {
    LinkDialog dialog(device.instance);
    EXPECT_EQ(Run(dialog, {{LinkDialog::HrefField, u"x"}}, true, IDCANCEL), 0);
    EXPECT_EQ(dialog.statement[0], 0);
}

}  // namespace
