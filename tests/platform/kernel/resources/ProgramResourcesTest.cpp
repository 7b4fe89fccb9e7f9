// The program's own compiled resources read back through the device, against the texts, ids and
// layouts the program relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/api/resources.h"
#include "platform/kernel/resources/ResourceFormat.h"
#include "res/resource.h"

using namespace device;

namespace {

// Registers the program's data for each test and reads it back through the module handle, so
// lookup, loading and parsing are tested together.
class ProgramResourcesTest : public ::testing::Test {
protected:
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());

    // Returns a copy of the raw resource, or an empty vector when it is not found. The readers
    // treat empty input as an error, so a missing resource fails at the caller's ASSERT instead of
    // crashing here.
    std::vector<BYTE> Bytes(WORD id, LPCWSTR type) {
        HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), type);
        if (found == nullptr) return {};
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
        // The locked pointer carries no length, so the end has to come from SizeofResource.
        return std::vector<BYTE>(data, data + SizeofResource(instance, found));
    }

    // Loads one string and checks on the way that the returned length matches the position of the
    // terminator. The '#' fill keeps untouched buffer space from passing as a terminator. Size
    // must be at least 1, because 0 makes LoadStringW hand out a pointer instead of copying.
    std::u16string String(UINT id, int size = 512) {
        std::vector<WCHAR> buffer(static_cast<std::size_t>(size), u'#');
        int n = LoadStringW(instance, id, buffer.data(), size);
        EXPECT_EQ(n, lstrlen(buffer.data()));
        return buffer.data();
    }

    // Counts UTF-16 units without the terminator, the same measure LoadStringW returns.
    static int lstrlen(const WCHAR* text) {
        int n = 0;
        while (text[n] != 0) ++n;
        return n;
    }
};

// One expected dialog item. Rows stand in template order, since ExpectDialog compares them by
// index.
struct Control {
    WORD id;
    const char16_t* className;
    const char16_t* text;  // null: an ordinal text (the icon id)
    DWORD style;
    short x, y, cx, cy;
};

// Parses a dialog template and compares its header, then its items in order. What the program's
// dialogs share is fixed here: position 0,0, no menu, no window class, an empty title and Tahoma
// at 8 points. A failed ASSERT leaves only this helper, not the calling test.
void ExpectDialog(const std::vector<BYTE>& bytes, DWORD style, DWORD exStyle, short cx, short cy,
                  const std::vector<Control>& controls) {
    auto dialog = ReadDialog(bytes.data(), bytes.size());
    ASSERT_TRUE(dialog) << dialog.Error();
    EXPECT_EQ(dialog->style, style);
    EXPECT_EQ(dialog->exStyle, exStyle);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, cx);
    EXPECT_EQ(dialog->cy, cy);
    EXPECT_EQ(dialog->menu.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(dialog->windowClass.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(dialog->title, u"");
    EXPECT_TRUE(dialog->hasFont);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, u"Tahoma");
    // Must stop on a mismatch, as the loop uses one index for both lists.
    ASSERT_EQ(dialog->items.size(), controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& want = controls[i];
        const DialogItemTemplate& item = dialog->items[i];
        // Adds the item's index to each failure message below, which would otherwise not tell the
        // rows apart.
        SCOPED_TRACE(i);
        EXPECT_EQ(item.id, want.id);
        // Turns a class stored as an ordinal into its name, so the tables can say STATIC or BUTTON
        // whichever way the template stores it.
        EXPECT_EQ(DialogItemClassName(item), want.className);
        if (want.text != nullptr) {
            EXPECT_EQ(item.text.kind, NameOrOrdinal::Kind::Name);
            EXPECT_EQ(item.text.name, want.text);
        } else {
            // A null text means the item names the program's icon by ordinal instead of holding a
            // caption.
            EXPECT_TRUE(item.text.IsOrdinal(IDI_QUILTPAGE));
        }
        EXPECT_EQ(item.style, want.style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
    }
}

// The id of items the program does not address: -1 stored in a WORD reads back as 65535. Several
// items of one dialog may share it.
constexpr WORD None = 65535;
constexpr DWORD Label = 0x50020000;
// Differs from TextField in the single bit 0x2000.
constexpr DWORD NumberField = 0x50812080;
constexpr DWORD Spin = 0x50000037;
constexpr DWORD TextField = 0x50810080;

}  // namespace

// Pins the texts exactly, spelling, spacing and line breaks included. Changing a caption in the
// resources means changing it here too.
TEST_F(ProgramResourcesTest, StringTableHoldsTheProgramsTexts) {
    struct Case {
        UINT id;
        std::u16string text;
    };
    // The filter texts hold pairs of label and pattern separated by '|', and each ends with a '|'
    // after its last pattern. Losing that final bar would change where the list ends, so it is
    // part of the expected text.
    const Case cases[] = {
        {1, u"Quiltpage"},
        {3, u"QUILTPAGE"},
        {104, u"Tools"},
        {105, u"Unable to load the file."},
        {106, u"Unable to save the file. Storage may be full. Please try again using a different storage location."},
        {107, u"HTML Files|*.html;*.htm|Script Files|*.asp;*.aspx;*.js;*.vbs|Text Files (*.txt)|*.txt|C Sources "
              u"(*.c)|*.c|C++ Sources (*.cpp)|*.cpp|Headers (*.h)|*.h|All Files|*.*|"},
        {108, u"html"},
        {109, u"Save As"},
        {111, u"Open"},
        {112, u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><html>\r\n<head>\r\n<title>Untitled</"
              u"title>\r\n</head>\r\n<body>\r\n"},
        {113, u"Browser Preview"},
        {114, u"HTML Files (*.html)|*.html|HTML Files (*.htm)|*.htm|ASP Files|*.asp|ASP.Net Files|*.aspx|JavaScript "
              u"Files|*.js|VbScript Files|*.vbs|Text Files (*.txt)|*.txt|C Sources (*.c)|*.c|C++ Sources "
              u"(*.cpp)|*.cpp|Headers (*.h)|*.h|CSS Files (*.css)|*.css|"},
        {115, u"A table can have at most 500 rows and 100 columns."},
        {40018, u"Insert"},
        {40029, u"Format"},
        {40039, u"Doc"},
    };
    for (const Case& c : cases) EXPECT_EQ(String(c.id), c.text) << c.id;
    // Five of the line ends are \r\n pairs and make up 10 of the 120 units; with plain \n the text
    // would be 115 units long.
    EXPECT_EQ(String(112).size(), 120u);
}

TEST_F(ProgramResourcesTest, StringLoadingCutsToTheBufferAndMissesLoadEmpty) {
    // The text has 15 units. A buffer of 16 holds it with its terminator, 15 leaves room for 14,
    // and 1 holds the terminator alone.
    EXPECT_EQ(String(113, 16), u"Browser Preview");
    EXPECT_EQ(String(113, 15), u"Browser Previe");
    EXPECT_EQ(String(113, 1), u"");
    EXPECT_EQ(String(40044), u"");  // deliberately absent: the picture button has no caption
    EXPECT_EQ(String(0xFFFF), u"");
    // Cut to 16 bits this id would be 1, which exists. An empty result shows that the high bits
    // are not dropped.
    EXPECT_EQ(String(0x10001), u"");

    // Size 0 lends a read-only pointer to the text kept in the resources.
    LPCWSTR kept = nullptr;
    // With size 0 the buffer argument is really the address of a pointer, hence the cast. The call
    // stores the text's address in kept and returns its length, 9.
    EXPECT_EQ(LoadStringW(instance, 1, reinterpret_cast<LPWSTR>(&kept), 0), 9);
    ASSERT_NE(kept, nullptr);
    // Building the string from a bare pointer works only because the stored text keeps its
    // terminator.
    EXPECT_EQ(std::u16string(kept), u"Quiltpage");
}

// The table holds exactly two entries, and their order is checked as well.
TEST_F(ProgramResourcesTest, AcceleratorsAreControlAAndControlQ) {
    std::vector<BYTE> bytes = Bytes(IDR_ACCELERATORS, RT_ACCELERATOR);
    auto table = ReadAccelerators(bytes.data(), bytes.size());
    ASSERT_TRUE(table) << table.Error();
    ASSERT_EQ(table->size(), 2u);
    // Both entries expect the same flags: the bit that marks the last stored entry is not reported
    // by the reader.
    const WORD flags = AccelVirtKey | AccelNoInvert | AccelControl;
    EXPECT_EQ((*table)[0].flags, flags);
    // With AccelVirtKey the key is a virtual-key code, and for letters that equals the uppercase
    // ASCII letter.
    EXPECT_EQ((*table)[0].key, 'A');
    // The same number belongs to "About..." in the Tools popup, so the key and the menu item send
    // the same command.
    EXPECT_EQ((*table)[0].command, 40003);
    EXPECT_EQ((*table)[1].flags, flags);
    EXPECT_EQ((*table)[1].key, 'Q');
    EXPECT_EQ((*table)[1].command, 1001);
}

// Flattens each popup to one line of text, so a wrong order, nesting, caption or id shows up in a
// single comparison.
TEST_F(ProgramResourcesTest, MenuHoldsTheFourPopups) {
    std::vector<BYTE> bytes = Bytes(IDR_MAIN_MENU, RT_MENU);
    auto menu = ReadMenu(bytes.data(), bytes.size());
    ASSERT_TRUE(menu) << menu.Error();

    // One line per popup: items as "text id", separators as "-", submenus as "text>(...)".
    std::function<std::u16string(const std::vector<MenuItemTemplate>&)> Describe =
        [&](const std::vector<MenuItemTemplate>& items) {
            std::u16string out;
            for (const MenuItemTemplate& item : items) {
                // The joining mark goes before every item but the first, so no line ends in a
                // stray "; ".
                if (!out.empty()) out += u"; ";
                // Tested before the plain case, otherwise a separator would be written as an empty
                // text with an id.
                if (item.IsSeparator()) {
                    out += u"-";
                } else if (item.IsPopup()) {
                    out += item.text + u">(" + Describe(item.children) + u")";
                } else {
                    std::string id = std::to_string(item.id);
                    // Widens the number one char at a time, which is correct because digits are
                    // plain ASCII.
                    out += item.text + u" " + std::u16string(id.begin(), id.end());
                }
            }
            return out;
        };
    const std::u16string expected[] = {
        u"Paragraph 40014; Line Break 40015; -; Anchor 40016; Image 40021; Horizontial Rule 40022; -; "
        u"List>(Unordered 40027; Ordered 40028); Table... 40030; -; Non-Breaking Space 40023; Comment 40024; -; "
        u"Preformat 40025; Code 40026",
        u"Bold 40012; Italic 40013; Underline 40019; -; Heading>(H1 40006; H2 40007; H3 40008; H4 40009; H5 40010; "
        u"H6 40011); -; Span 40031; Division 40032",
        u"Insert HTML Template 40040; Link Statement... 40041",
        u"New File... 40033; Open File... 40034; Save 40046; Save As... 40035; -; Set Font... 40037; -; About... 40003",
    };
    // Runs parallel to expected: names[i] is the caption of the popup whose content is
    // expected[i].
    const std::u16string names[] = {u"Insert", u"Format", u"Doc", u"Tools"};
    // Has to stop on a mismatch, since the loop indexes four popups without a further check.
    ASSERT_EQ(menu->items.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(menu->items[i].IsPopup());
        EXPECT_EQ(menu->items[i].text, names[i]);
        EXPECT_EQ(Describe(menu->items[i].children), expected[i]);
    }
}

// The bar ties three resources together: a menu id, string ids for the captions and positions of
// popups within the menu. A renumbering in one of them has to be followed in the others.
TEST_F(ProgramResourcesTest, MenuBarNamesMenu102AndFiveButtons) {
    std::vector<BYTE> bytes = Bytes(IDR_MENU_BAR, RT_RCDATA);
    auto bar = ReadMenuBar(bytes.data(), bytes.size());
    ASSERT_TRUE(bar) << bar.Error();
    EXPECT_EQ(bar->menuId, 102);
    // Each row gives image, command, state, style, caption string id and popup index. The first
    // four captions are the strings Insert, Format, Doc and Tools, in the order of popups 0 to 3.
    // The fifth button has an image instead: its caption id 40044 loads as empty, and its popup
    // index 4 lies past the four popups.
    const MenuBarButton expected[] = {
        {MenuBarNoImage, 40004, 4, 24, 40018, 0}, {MenuBarNoImage, 40017, 4, 24, 40029, 1},
        {MenuBarNoImage, 40038, 4, 24, 40039, 2}, {MenuBarNoImage, 40001, 4, 24, 104, 3},
        {0, 40045, 4, 16, 40044, 4},
    };
    ASSERT_EQ(bar->buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Names the button in a failure message; comparing field by field then names the value
        // that differs.
        SCOPED_TRACE(i);
        const MenuBarButton& got = bar->buttons[i];
        EXPECT_EQ(got.image, expected[i].image);
        EXPECT_EQ(got.command, expected[i].command);
        EXPECT_EQ(got.state, expected[i].state);
        EXPECT_EQ(got.style, expected[i].style);
        EXPECT_EQ(got.captionStringId, expected[i].captionStringId);
        EXPECT_EQ(got.popupIndex, expected[i].popupIndex);
    }
}

// The one dialog here with an extended style. Its first item has a null text, so ExpectDialog
// looks for the icon's ordinal there. Id 1019 also occurs in the link dialog, which is fine
// because item ids need to be unique only within one dialog.
TEST_F(ProgramResourcesTest, AboutDialog103) {
    ExpectDialog(Bytes(IDD_ABOUT, RT_DIALOG), 0x80800040, 0x80000000, 159, 115,
                 {
                     {None, u"STATIC", nullptr, 0x50000003, 8, 10, 20, 20},
                     {1019, u"STATIC", u"Quiltpage", 0x50020080, 39, 10, 70, 8},
                     {None, u"STATIC", u"Version 1.23.88", Label, 39, 20, 70, 8},
                     {None, u"STATIC", u"Copyright \u00a9 2026 the Quiltpage authors", Label, 39, 37, 116, 25},
                     {None, u"STATIC", u"quiltpage.example.org", Label, 39, 68, 114, 8},
                 });
}

// Each number field is followed directly by its spin control, and the comparison by index keeps
// that order. The ids of a pair need not be neighbours: Border uses 1011 with 1006 and Cell
// Spacing 1005 with 1012, so neither can be worked out from the other.
TEST_F(ProgramResourcesTest, TableDialog107) {
    ExpectDialog(Bytes(IDD_TABLE, RT_DIALOG), 0x800000C0, 0, 160, 110,
                 {
                     {None, u"STATIC", u"Columns:", Label, 2, 7, 29, 8},
                     {1001, u"EDIT", u"", NumberField, 2, 16, 33, 13},
                     {1002, u"msctls_updown32", u"Spin1", Spin, 37, 16, 11, 13},
                     {None, u"STATIC", u"Rows:", Label, 64, 7, 29, 8},
                     {1003, u"EDIT", u"", NumberField, 63, 16, 33, 13},
                     {1004, u"msctls_updown32", u"Spin1", Spin, 97, 16, 11, 13},
                     {None, u"STATIC", u"Border:", Label, 2, 35, 55, 8},
                     {1011, u"EDIT", u"", NumberField, 63, 34, 33, 13},
                     {1006, u"msctls_updown32", u"Spin1", Spin, 97, 34, 11, 13},
                     {None, u"STATIC", u"Cell Padding:", Label, 2, 52, 55, 8},
                     {1009, u"EDIT", u"", NumberField, 63, 50, 33, 13},
                     {1010, u"msctls_updown32", u"Spin1", Spin, 97, 50, 11, 13},
                     {None, u"STATIC", u"Cell Spacing:", Label, 2, 69, 55, 8},
                     {1005, u"EDIT", u"", NumberField, 63, 67, 33, 13},
                     {1012, u"msctls_updown32", u"Spin1", Spin, 97, 67, 11, 13},
                     {2, u"BUTTON", u"Cancel", 0x50010000, 115, 2, 43, 15},
                 });
}

// A combo box's height in a template includes its opened list. The font box therefore runs from y
// 12 to 80 and overlaps the Bold button at y 30 without covering it while closed. The two combo
// styles differ only in the bit 0x100.
TEST_F(ProgramResourcesTest, FontDialog108) {
    ExpectDialog(Bytes(IDD_FONT, RT_DIALOG), 0x800000C0, 0, 155, 94,
                 {
                     {None, u"STATIC", u"Font:", Label, 2, 2, 21, 8},
                     {1013, u"COMBOBOX", u"", 0x50210103, 2, 12, 75, 68},
                     {None, u"STATIC", u"Size:", Label, 82, 2, 33, 8},
                     {1014, u"COMBOBOX", u"", 0x50210003, 82, 12, 36, 70},
                     {1015, u"BUTTON", u"Bold", 0x50010003, 2, 30, 60, 12},
                 });
}

// Ids do not follow the visual order: the Src field is 1021 and sits between 1017 and 1018. The
// combo heights again include the open lists, so Type reaches y 52 + 76 = 128 in a dialog 130
// high.
TEST_F(ProgramResourcesTest, LinkDialog109) {
    ExpectDialog(Bytes(IDD_LINK, RT_DIALOG), 0x800000C0, 0, 159, 130,
                 {
                     {None, u"STATIC", u"Rel:", Label, 2, 4, 17, 9},
                     {1016, u"COMBOBOX", u"", 0x50210002, 23, 2, 60, 119},
                     {None, u"STATIC", u"Href:", Label, 2, 22, 21, 9},
                     {1017, u"EDIT", u"", TextField, 24, 20, 133, 13},
                     {None, u"STATIC", u"Src:", Label, 2, 38, 20, 9},
                     {1021, u"EDIT", u"", TextField, 24, 36, 133, 13},
                     {None, u"STATIC", u"Type:", Label, 2, 54, 20, 8},
                     {1018, u"COMBOBOX", u"", 0x50210102, 23, 52, 71, 76},
                     {None, u"STATIC", u"Title:", Label, 2, 70, 17, 8},
                     {1019, u"EDIT", u"", TextField, 23, 68, 134, 13},
                     {None, u"STATIC", u"ID:", Label, 2, 87, 11, 8},
                     {1020, u"EDIT", u"", TextField, 23, 84, 71, 13},
                     {1022, u"BUTTON", u"Disabled", 0x50010003, 2, 105, 56, 10},
                     {2, u"BUTTON", u"Cancel", 0x50010000, 107, 2, 50, 14},
                 });
}

// Icons and bitmaps go through the same reader; an icon may hold several sizes, while the button's
// bitmap is one image.
TEST_F(ProgramResourcesTest, IconAndBitmap) {
    std::vector<BYTE> icon = Bytes(IDI_QUILTPAGE, RT_ICON);
    auto images = ReadImages(icon.data(), icon.size());
    ASSERT_TRUE(images) << images.Error();
    // The order matters as well: the 16 pixel image comes before the 32 pixel one.
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ((*images)[0].width, 16);
    EXPECT_EQ((*images)[0].height, 16);
    EXPECT_EQ((*images)[1].width, 32);
    EXPECT_EQ((*images)[1].height, 32);
    for (const ImageTemplate& image : *images) {
        EXPECT_EQ(image.bitsPerPixel, 4);
        // Four bits can index at most 2^4 = 16 colours.
        EXPECT_LE(image.palette.size(), 16u);
        // The top byte of a colour is its alpha, so shifting by 24 leaves just that; 0 means fully
        // transparent.
        EXPECT_EQ(image.PixelColour(0, 0) >> 24, 0u) << "the corner is transparent";
    }

    std::vector<BYTE> bitmap = Bytes(IDB_PREVIEW_BUTTON, RT_BITMAP);
    auto picture = ReadImages(bitmap.data(), bitmap.size());
    ASSERT_TRUE(picture) << picture.Error();
    ASSERT_EQ(picture->size(), 1u);
    EXPECT_EQ((*picture)[0].width, 16);
    EXPECT_EQ((*picture)[0].height, 16);
    EXPECT_EQ((*picture)[0].bitsPerPixel, 8);
    // Only a lower bound: at 8 bits the palette may hold up to 256 colours, and the exact number
    // is left open.
    EXPECT_GE((*picture)[0].palette.size(), 3u);
}
