/*
 * Checks menus as data, without opening any on the screen: loading them from the program's
 * resources, reading their items, changing item states and refusing bad handles. ItemsOf reads a
 * menu into rows and ExpectItems compares those rows with a literal table, one level at a time, so
 * a submenu is fetched with GetSubMenu and compared separately. Positions count separators too,
 * which matters wherever an item is addressed by its place. Menus live in a table outside the
 * fixture, which is reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/user/menus/MenuTable.h"
#include "res/resource.h"

namespace {

struct ItemRow {
    const char16_t* caption;  // null: separator
    UINT id;                  // 0xFFFFFFFF: a submenu
};

// GetMenuItemID answers with this value, -1 as unsigned, for an item that opens a submenu.
constexpr UINT Sub = 0xFFFFFFFF;

// The captions in the returned rows point into storage, so the caller must keep it alive and
// unchanged while using them.
std::vector<ItemRow> ItemsOf(HMENU menu, std::vector<std::u16string>& storage) {
    std::vector<ItemRow> rows;
    storage.clear();
    // Growing the vector would move its strings, and a short string keeps its text inside the
    // object, so earlier caption pointers would dangle. The reserve prevents that for up to 64
    // captions; a larger menu needs a larger number.
    storage.reserve(64);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            rows.push_back({nullptr, 0});
            continue;
        }
        // Has room for 63 units and the terminator; a longer caption would be cut and then fail
        // the comparison.
        WCHAR text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        storage.emplace_back(text);
        rows.push_back({storage.back().c_str(), GetMenuItemID(menu, i)});
    }
    return rows;
}

void ExpectItems(HMENU menu, const std::vector<ItemRow>& expected) {
    std::vector<std::u16string> storage;
    auto got = ItemsOf(menu, storage);
    // Must stop here on a mismatch, because the loop indexes both lists with the same counter.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // For a separator only the missing caption is compared; the id in the expected row is
        // ignored.
        if (!expected[i].caption) {
            EXPECT_EQ(got[i].caption, nullptr);
            continue;
        }
        // Building a string from a null pointer is undefined, so this has to end the function
        // rather than merely record a failure.
        ASSERT_NE(got[i].caption, nullptr);
        EXPECT_EQ(std::u16string(got[i].caption), expected[i].caption);
        EXPECT_EQ(got[i].id, expected[i].id);
    }
}

class MenuModelTest : public ::testing::Test {
protected:
    // Clears menus that a test leaves behind, such as the popup in the bad handle test, which is
    // never destroyed there.
    void TearDown() override { device::ResetMenus(); }
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());
};

TEST_F(MenuModelTest, ProgramMenuHoldsTheFourPopupsWithTheirItemsInOrder) {
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU));
    ASSERT_NE(menu, nullptr);
    ExpectItems(menu, {{u"Insert", Sub}, {u"Format", Sub}, {u"Doc", Sub}, {u"Tools", Sub}});
    ExpectItems(GetSubMenu(menu, 0), {{u"Paragraph", 40014}, {u"Line Break", 40015}, {nullptr, 0},
                                      {u"Anchor", 40016}, {u"Image", 40021}, {u"Horizontial Rule", 40022},
                                      {nullptr, 0}, {u"List", Sub}, {u"Table...", 40030}, {nullptr, 0},
                                      {u"Non-Breaking Space", 40023}, {u"Comment", 40024}, {nullptr, 0},
                                      {u"Preformat", 40025}, {u"Code", 40026}});
    // Position 7 is "List": the two separators before it are counted.
    ExpectItems(GetSubMenu(GetSubMenu(menu, 0), 7), {{u"Unordered", 40027}, {u"Ordered", 40028}});
    ExpectItems(GetSubMenu(menu, 1), {{u"Bold", 40012}, {u"Italic", 40013}, {u"Underline", 40019}, {nullptr, 0},
                                      {u"Heading", Sub}, {nullptr, 0}, {u"Span", 40031}, {u"Division", 40032}});
    ExpectItems(GetSubMenu(GetSubMenu(menu, 1), 4), {{u"H1", 40006}, {u"H2", 40007}, {u"H3", 40008},
                                                     {u"H4", 40009}, {u"H5", 40010}, {u"H6", 40011}});
    ExpectItems(GetSubMenu(menu, 2), {{u"Insert HTML Template", 40040}, {u"Link Statement...", 40041}});
    ExpectItems(GetSubMenu(menu, 3), {{u"New File...", 40033}, {u"Open File...", 40034}, {u"Save", 40046},
                                      {u"Save As...", 40035}, {nullptr, 0}, {u"Set Font...", 40037},
                                      {nullptr, 0}, {u"About...", 40003}});
    // The four popups occupy positions 0 to 3, so 4 is just past the end.
    EXPECT_EQ(GetSubMenu(menu, 4), nullptr);
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(MenuModelTest, MissingMenuResourceFails) {
    EXPECT_EQ(LoadMenuW(instance, MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(MenuModelTest, ItemStatesChangeByCommandOrPositionAndReportThePreviousState) {
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 7, u"Deep"));
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 5, u"One"));
    ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, HandleValue(sub), u"More"));

    struct Case {
        const char* what;
        // EnableMenuItem and CheckMenuItem share this signature, so one loop can drive both.
        DWORD (*call)(HMENU, UINT, UINT);
        UINT item;
        UINT flags;
        DWORD previous;
        UINT stateAfter;  // GetMenuState by command of `item`
    } cases[] = {
        {"gray by command", EnableMenuItem, 5, MF_BYCOMMAND | MF_GRAYED, 0, MF_GRAYED},
        {"enable by position", EnableMenuItem, 0, MF_BYPOSITION | MF_ENABLED, MF_GRAYED, 0},
        {"check in a submenu by command", CheckMenuItem, 7, MF_CHECKED, 0, MF_CHECKED},
        {"uncheck it again", CheckMenuItem, 7, MF_UNCHECKED, MF_CHECKED, 0},
    };
    // The rows share one popup and depend on their order: the second expects MF_GRAYED as the
    // previous state because the first set it, and the fourth undoes the check made by the third.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(popup, c.item, c.flags), c.previous);
        // The row that works by position names item 0, which is "One" with command 5, and the
        // state is read back by command.
        const UINT byCommand = c.item == 0 ? 5 : c.item;
        EXPECT_EQ(GetMenuState(popup, byCommand, MF_BYCOMMAND), c.stateAfter);
    }
    // An unknown command and a position past the three items both give -1 as unsigned, which can't
    // be confused with a previous state.
    EXPECT_EQ(EnableMenuItem(popup, 99, MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(CheckMenuItem(popup, 9, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(GetSubMenu(popup, 2), sub);
    EXPECT_EQ(GetMenuItemID(popup, 2), 0xFFFFFFFFu);
    // Destroying the parent takes its submenus with it.
    EXPECT_TRUE(DestroyMenu(popup));
    // The handle of the submenu is dead as well, and the count of a dead menu is -1.
    EXPECT_EQ(GetMenuItemCount(sub), -1);
}

TEST_F(MenuModelTest, RefusesBadHandlesAndAMenuInsideItself) {
    HMENU popup = CreatePopupMenu();
    EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, HandleValue(popup), u"Self"));
    EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, 0x12340, u"Nothing"));
    EXPECT_FALSE(AppendMenuW(HandleFromValue<HMENU>(0x5550), MF_STRING, 1, u"x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_FALSE(DestroyMenu(HandleFromValue<HMENU>(0x5550)));
    // The refused appends must not have left a partial item behind.
    EXPECT_EQ(GetMenuItemCount(popup), 0);
    WCHAR small[3] = {u'#', u'#', u'#'};
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 1, u"Longer"));
    // The size given includes the terminator, so three units hold "Lo" and a zero, and the result
    // counts only the two copied. With no buffer the call returns the full length, 6.
    EXPECT_EQ(GetMenuStringW(popup, 1, small, 3, MF_BYCOMMAND), 2);
    EXPECT_EQ(std::u16string(small), u"Lo");
    EXPECT_EQ(GetMenuStringW(popup, 1, nullptr, 0, MF_BYCOMMAND), 6);
}

}  // namespace
