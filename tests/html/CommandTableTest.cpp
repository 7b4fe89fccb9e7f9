// Every command of the main window reaches its row: markup lands in the document, dialogs open
// (and are cancelled here), and ids without a row go on to the default procedure.
#include <gtest/gtest.h>

#include <string>

#include "html/EditorWindowFixture.h"
#include "html/MarkupTable.h"
#include "res/resource.h"

namespace {

using test::EditorWindowTest;

// Each test gets its own fixture object, so the window, its document and the list of recorded
// boxes start afresh and nothing carries over between tests.
class CommandTableTest : public EditorWindowTest {};

struct DialogRow {
    int id;
    std::u16string shows;  // the box's caption or one of its texts
};

TEST_F(CommandTableTest, DialogCommandsOpenTheirDialog) {
    const DialogRow rows[] = {
        {40003, u"Quiltpage"}, {40030, u"Columns:"}, {40037, u"Font:"},   {40041, u"Rel:"},
        {40033, u"Save As"},   {40034, u"Open"},     {40035, u"Save As"},
    };
    device.answer = IDCANCEL;
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.id);
        // Emptied for each row, so that the count of one below means this command's box alone.
        device.boxes.clear();
        EXPECT_EQ(editor->OnCommand(editor->Window(), row.id, nullptr, 0), 1);
        ASSERT_EQ(device.boxes.size(), 1u);
        EXPECT_TRUE(device.boxes[0].caption == row.shows || device.boxes[0].Shows(row.shows));
        EXPECT_EQ(Text(), u"") << "a cancelled dialog inserts nothing";
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(CommandTableTest, MarkupCommandsInsertTheirTexts) {
    for (const MarkupRow& row : FixedMarkup()) {
        SCOPED_TRACE(row.id);
        // The comparison is of the whole text, so markup from the previous row has to go first.
        SetText(u"");
        EXPECT_EQ(editor->OnCommand(editor->Window(), row.id, nullptr, 0), 1);
        // A row may have no opening or no closing text; a null pointer counts as empty here
        // because a string cannot be built from it.
        const std::u16string expected =
            std::u16string(row.opening ? row.opening : u"") + std::u16string(row.closing ? row.closing : u"");
        EXPECT_EQ(Text(), expected);
    }
    SetText(u"");
    EXPECT_EQ(editor->OnCommand(editor->Window(), ID_HTML_TEMPLATE, nullptr, 0), 1);
    EXPECT_EQ(Text().substr(0, 15), u"<!DOCTYPE HTML ");
    // The template must be at least 20 characters long, or the start position would wrap below
    // zero and substr would throw.
    EXPECT_EQ(Text().substr(Text().size() - 20), std::u16string(TemplateClosing));
    SetText(u"");
    EXPECT_TRUE(device.boxes.empty());
}

TEST_F(CommandTableTest, IdsWithoutARowGoToTheDefaultProcedure) {
    for (int id : {40004, 40017, 40038, 40001, 1, 2, 40002, 40999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(editor->OnCommand(editor->Window(), id, nullptr, 0), 0);
        EXPECT_EQ(SendMessageW(editor->Window(), WM_COMMAND, MAKEWPARAM(id, 0), 0), 0)
            << "the default procedure gives a command no result";
    }
    EXPECT_EQ(Text(), u"") << "an id without a row inserts nothing";
    EXPECT_TRUE(IsWindow(editor->Window()));
    EXPECT_TRUE(device.boxes.empty());
}

TEST_F(CommandTableTest, AControlsNotificationRunsNoCommandEvenWithACommandsId) {
    HWND control = editor->TextControl().Handle();
    for (int id : {ID_BOLD, ID_HTML_TEMPLATE, ID_QUIT}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(editor->OnCommand(editor->Window(), id, control, EN_CHANGE), 0);
        // BN_CLICKED is 0, the same high word a menu command carries, so the control's handle in
        // the last parameter is all that tells the two apart here.
        EXPECT_EQ(SendMessageW(editor->Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleValue(control)), 0);
    }
    EXPECT_EQ(Text(), u"");
    // ID_QUIT is among the ids, so a window that is still there shows that the notification did
    // not run it.
    EXPECT_TRUE(IsWindow(editor->Window()));
    // The same id from a menu is the command.
    Command(ID_BOLD);
    EXPECT_NE(Text(), u"");
}

TEST_F(CommandTableTest, TheMenuBarsPictureButtonGetsTheOnlyTooltip) {
    ASSERT_TRUE(editor->AttachMenuBar(IDR_MENU_BAR, IDB_PREVIEW_BUTTON, 1));
    LPWSTR const* tips = editor->ToolTips();
    for (int i = 0; i < EditorWindow::ToolTipCount; ++i) {
        if (i == 4) {
            // Stops the test before a string is built from a null pointer.
            ASSERT_NE(tips[i], nullptr);
            EXPECT_EQ(std::u16string(tips[i]), u"Browser Preview");
        } else {
            EXPECT_EQ(tips[i], nullptr) << i;
        }
    }
}

}  // namespace
