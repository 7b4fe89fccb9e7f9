/*
 * Builds small resources word by word with TestBytes, hands them to the readers and checks the
 * decoded fields or the refusal. Each Sample function returns one complete, valid resource, which
 * serves both the test of its fields and the truncation test at the end. A sample must therefore
 * end at the last byte its reader needs, or a shortened copy would still be accepted. Tests of bad
 * input build their own bytes, with one rule broken each time.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ResourceTestBytes.h"
#include "platform/kernel/resources/ResourceFormat.h"

using namespace device;

namespace {

// A dialog with every optional part present: menu, class, title, font and two items, one using
// ordinals and one using names and extra data.
std::vector<BYTE> SampleDialog() {
    TestBytes b;
    // Style, extended style and the number of items; the count must match the items appended
    // below.
    b.Dword(0x800000C0).Dword(0x80000000).Word(2);
    b.Word(0).Word(0xFFFE).Word(159).Word(115);  // y is -2
    // The word 0xFFFF announces an ordinal in the next word where a string could stand. The first
    // item's class and text use the same form.
    b.Word(0xFFFF).Word(7);                      // menu ordinal 7
    b.Text(u"MyClass").Text(u"Title");
    // Point size and face name are present only because the style contains DS_SETFONT, 0x40;
    // without that bit the reader would take these bytes for the first item.
    b.Word(8).Text(u"Tahoma");
    // Items start on a 4-byte boundary. The header ends at byte 66, so two bytes of padding put
    // the first item at 68.
    b.Align4().Dword(0x50000003).Dword(0).Word(8).Word(10).Word(20).Word(20).Word(0xFFFF);
    // The final 0 is the length of the extra data. This item ends at byte 96, already aligned, so
    // the next one needs no padding.
    b.Word(0xFFFF).Word(0x82).Word(0xFFFF).Word(1).Word(0);  // STATIC, icon 1
    b.Align4().Dword(0x50000037).Dword(0x200).Word(37).Word(16).Word(11).Word(13).Word(1002);
    // The length 3 is followed by exactly three bytes, an odd number, so the reader has to count
    // bytes here and not words.
    b.Text(u"msctls_updown32").Text(u"Spin1").Word(3).Byte(0xAA).Byte(0xBB).Byte(0xCC);
    return b.bytes;
}

// The menu is stored as a flat list in which 0x10 opens a popup and 0x80 marks the last item of
// its level. Popups carry no id. Deep is the last item of More, and More is the last of File, so
// after Deep two levels close at once and Exit belongs to the top level.
std::vector<BYTE> SampleMenu() {
    TestBytes b;
    b.Word(0).Word(0);
    b.Word(0x10).Text(u"File");
    b.Word(0).Word(100).Text(u"Open");
    b.Word(0x800).Word(0).Text(u"");
    b.Word(0x10 | 0x80).Text(u"More");
    b.Word(0x80 | 0x08).Word(101).Text(u"Deep");
    b.Word(0x80 | 0x01).Word(102).Text(u"Exit");
    return b.bytes;
}

// Each entry takes four words: flags, key, command and padding. The second entry's 0x8B is 0x0B
// plus 0x80, the mark of the last entry; no count is stored.
std::vector<BYTE> SampleAccelerators() {
    TestBytes b;
    b.Word(0x0B).Word('A').Word(40003).Word(0);
    b.Word(0x8B).Word('Q').Word(1001).Word(0);
    return b.bytes;
}

std::vector<BYTE> SampleMenuBar() {
    TestBytes b;
    // Menu id and button count, followed by six words for each button.
    b.Word(102).Word(2);
    // 65534 is the value read back as MenuBarNoImage; the second button uses image 0, a real
    // index.
    b.Word(65534).Word(40004).Word(4).Word(24).Word(40018).Word(0);
    b.Word(0).Word(40045).Word(4).Word(16).Word(40044).Word(4);
    return b.bytes;
}

// After the image count, each image has width, height, depth and palette size, then the palette as
// DWORDs and one byte per pixel. Pixels take a whole byte even at depth 4, so the 2 by 1 image
// ends with two bytes.
std::vector<BYTE> SampleImages() {
    TestBytes b;
    b.Word(2);
    b.Word(2).Word(1).Word(4).Word(2).Dword(0).Dword(0xFFFF0000).Byte(1).Byte(0);
    b.Word(1).Word(2).Word(8).Word(1).Dword(0xFF00FF00).Byte(0).Byte(0);
    return b.bytes;
}

std::vector<BYTE> SampleString() { return TestBytes().Text(u"Quiltpage").bytes; }

}  // namespace

TEST(ResourceFormatTest, DialogTemplateGivesEveryField) {
    const auto bytes = SampleDialog();
    auto dialog = ReadDialog(bytes.data(), bytes.size());
    ASSERT_TRUE(dialog) << dialog.Error();
    EXPECT_EQ(dialog->style, 0x800000C0u);
    EXPECT_EQ(dialog->exStyle, 0x80000000u);
    EXPECT_EQ(dialog->y, -2);
    EXPECT_EQ(dialog->cx, 159);
    EXPECT_TRUE(dialog->menu.IsOrdinal(7));
    EXPECT_EQ(dialog->windowClass.name, u"MyClass");
    EXPECT_EQ(dialog->title, u"Title");
    EXPECT_TRUE(dialog->hasFont);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, u"Tahoma");
    ASSERT_EQ(dialog->items.size(), 2u);

    const DialogItemTemplate& icon = dialog->items[0];
    EXPECT_EQ(icon.id, 0xFFFF);
    // Stored as ordinal 0x82, which stands for the built-in STATIC class.
    EXPECT_EQ(DialogItemClassName(icon), u"STATIC");
    EXPECT_TRUE(icon.text.IsOrdinal(1));
    EXPECT_EQ(icon.cx, 20);

    const DialogItemTemplate& spin = dialog->items[1];
    EXPECT_EQ(spin.style, 0x50000037u);
    EXPECT_EQ(spin.exStyle, 0x200u);
    EXPECT_EQ(spin.id, 1002);
    EXPECT_EQ(DialogItemClassName(spin), u"msctls_updown32");
    EXPECT_EQ(spin.text.name, u"Spin1");
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(spin.extraData, (std::vector<BYTE>{0xAA, 0xBB, 0xCC}));
}

TEST(ResourceFormatTest, DialogWithoutFontAndWithEmptyFields) {
    TestBytes b;
    // The style lacks 0x40, so no font follows. The last three zero words are an empty menu, class
    // and title.
    b.Dword(0x80000000).Dword(0).Word(1).Word(1).Word(2).Word(3).Word(4).Word(0).Word(0).Word(0);
    b.Align4().Dword(0).Dword(0).Word(0).Word(0).Word(0).Word(0).Word(5).Word(0xFFFF).Word(0x80).Word(0).Word(0);
    auto dialog = ReadDialog(b.bytes.data(), b.bytes.size());
    ASSERT_TRUE(dialog) << dialog.Error();
    EXPECT_FALSE(dialog->hasFont);
    EXPECT_EQ(dialog->menu.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(dialog->windowClass.kind, NameOrOrdinal::Kind::None);
    ASSERT_EQ(dialog->items.size(), 1u);
    // A lone 0 word means different things by place: None for the dialog's menu and class, but an
    // empty name for an item's text.
    EXPECT_EQ(dialog->items[0].text.kind, NameOrOrdinal::Kind::Name);
    EXPECT_EQ(dialog->items[0].text.name, u"");
}

TEST(ResourceFormatTest, DialogItemWithoutClassIsRejected) {
    TestBytes b;
    b.Dword(0).Dword(0).Word(1).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0);
    // The class word after id 5 is 0. A control cannot be created without a class, so the whole
    // dialog is refused.
    b.Align4().Dword(0).Dword(0).Word(0).Word(0).Word(0).Word(0).Word(5).Word(0).Word(0).Word(0);
    EXPECT_FALSE(ReadDialog(b.bytes.data(), b.bytes.size()));
}

TEST(ResourceFormatTest, MenuTemplateGivesTheTree) {
    const auto bytes = SampleMenu();
    auto menu = ReadMenu(bytes.data(), bytes.size());
    ASSERT_TRUE(menu) << menu.Error();
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItemTemplate& file = menu->items[0];
    EXPECT_TRUE(file.IsPopup());
    EXPECT_EQ(file.text, u"File");
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].id, 100);
    EXPECT_TRUE(file.children[1].IsSeparator());
    ASSERT_EQ(file.children[2].children.size(), 1u);
    EXPECT_EQ(file.children[2].children[0].text, u"Deep");
    // Stored as 0x88; the end-of-level bit is used up in building the tree and does not show in
    // the flags.
    EXPECT_EQ(file.children[2].children[0].flags, MenuChecked);
    EXPECT_EQ(menu->items[1].id, 102);
    EXPECT_EQ(menu->items[1].flags, MenuGrayed);
}

TEST(ResourceFormatTest, MenuRejectsBadVersionAndEndlessNesting) {
    TestBytes badVersion;
    // Complete apart from the version word 1, so nothing else can cause the refusal.
    badVersion.Word(1).Word(0).Word(0x80).Word(1).Text(u"x");
    EXPECT_FALSE(ReadMenu(badVersion.bytes.data(), badVersion.bytes.size()));

    TestBytes deep;
    deep.Word(0).Word(0);
    // Each popup is the last item of the one around it, so the data is well formed and only its
    // depth of 40 is at fault. The error text is checked to rule out a refusal for another reason.
    for (int i = 0; i < 40; ++i) deep.Word(0x10 | 0x80).Text(u"p");
    deep.Word(0x80).Word(1).Text(u"leaf");
    auto menu = ReadMenu(deep.bytes.data(), deep.bytes.size());
    ASSERT_FALSE(menu);
    EXPECT_NE(menu.Error().find("deep"), std::string::npos);
}

TEST(ResourceFormatTest, AcceleratorsStopAtTheLastEntry) {
    auto bytes = SampleAccelerators();
    // Eight bytes are a whole entry, so a reader that ran on would have enough data for a third
    // one.
    bytes.insert(bytes.end(), 8, 0xEE);  // data after the last entry is not read
    auto table = ReadAccelerators(bytes.data(), bytes.size());
    ASSERT_TRUE(table) << table.Error();
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].flags, AccelVirtKey | AccelNoInvert | AccelControl);
    EXPECT_EQ((*table)[1].flags, AccelVirtKey | AccelNoInvert | AccelControl);
    EXPECT_EQ((*table)[1].key, 'Q');
    EXPECT_EQ((*table)[1].command, 1001);
}

TEST(ResourceFormatTest, MenuBarGivesTheButtons) {
    const auto bytes = SampleMenuBar();
    auto bar = ReadMenuBar(bytes.data(), bytes.size());
    ASSERT_TRUE(bar) << bar.Error();
    EXPECT_EQ(bar->menuId, 102);
    ASSERT_EQ(bar->buttons.size(), 2u);
    EXPECT_EQ(bar->buttons[0].image, MenuBarNoImage);
    EXPECT_EQ(bar->buttons[0].captionStringId, 40018);
    EXPECT_EQ(bar->buttons[1].command, 40045);
    EXPECT_EQ(bar->buttons[1].popupIndex, 4);
}

TEST(ResourceFormatTest, ImagesGivePalettesAndPixels) {
    const auto bytes = SampleImages();
    auto images = ReadImages(bytes.data(), bytes.size());
    ASSERT_TRUE(images) << images.Error();
    ASSERT_EQ(images->size(), 2u);
    const ImageTemplate& first = (*images)[0];
    EXPECT_EQ(first.width, 2);
    EXPECT_EQ(first.bitsPerPixel, 4);
    // The first pixel byte is 1 and picks palette entry 1; the second is 0 and picks entry 0,
    // which is fully transparent.
    EXPECT_EQ(first.PixelColour(0, 0), 0xFFFF0000u);
    EXPECT_EQ(first.PixelColour(1, 0), 0u);
    EXPECT_EQ((*images)[1].PixelColour(0, 1), 0xFF00FF00u);
}

TEST(ResourceFormatTest, ImagesRejectInconsistentHeaders) {
    struct Case {
        const char* what;
        unsigned width, height, depth, paletteCount;
        BYTE pixel;
    };
    // Each row breaks a limit: depth 4 allows 2^4 = 16 colours, so 17 is too many, and a palette
    // of 2 has indexes 0 and 1, so pixel 2 points outside.
    const Case cases[] = {
        {"zero width", 0, 1, 4, 1, 0},
        {"depth 24", 1, 1, 24, 1, 0},
        {"no palette", 1, 1, 4, 0, 0},
        {"17 colours at depth 4", 1, 1, 4, 17, 0},
        {"pixel outside the palette", 1, 1, 8, 2, 2},
    };
    for (const Case& c : cases) {
        TestBytes b;
        b.Word(1).Word(c.width).Word(c.height).Word(c.depth).Word(c.paletteCount);
        for (unsigned i = 0; i < c.paletteCount; ++i) b.Dword(0xFF000000);
        b.Byte(c.pixel);
        EXPECT_FALSE(ReadImages(b.bytes.data(), b.bytes.size())) << c.what;
    }
    // An image count of 0 is an error, not an empty list.
    const BYTE noImages[] = {0, 0};
    EXPECT_FALSE(ReadImages(noImages, sizeof noImages));
}

TEST(ResourceFormatTest, StringNeedsItsTerminator) {
    const auto bytes = SampleString();
    auto text = ReadStringResource(bytes.data(), bytes.size());
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, u"Quiltpage");
    // One byte less leaves half of the terminating unit, which must not count as a terminator.
    EXPECT_FALSE(ReadStringResource(bytes.data(), bytes.size() - 1));
}

// Every reader, given any cut-short copy of valid data, reports an error and reads nothing beyond
// the cut: the copy lives in its own allocation, so the sanitizer catches any overrun.
TEST(ResourceFormatTest, EveryTruncationIsAnErrorWithoutOverrun) {
    struct Reader {
        const char* name;
        std::vector<BYTE> valid;
        std::function<bool(const BYTE*, std::size_t)> read;
    };
    // The readers return different result types, so each lambda reduces its result to success or
    // failure.
    const Reader readers[] = {
        {"dialog", SampleDialog(), [](const BYTE* d, std::size_t n) { return bool(ReadDialog(d, n)); }},
        {"menu", SampleMenu(), [](const BYTE* d, std::size_t n) { return bool(ReadMenu(d, n)); }},
        {"accelerators", SampleAccelerators(), [](const BYTE* d, std::size_t n) { return bool(ReadAccelerators(d, n)); }},
        {"menu bar", SampleMenuBar(), [](const BYTE* d, std::size_t n) { return bool(ReadMenuBar(d, n)); }},
        {"images", SampleImages(), [](const BYTE* d, std::size_t n) { return bool(ReadImages(d, n)); }},
        {"string", SampleString(), [](const BYTE* d, std::size_t n) { return bool(ReadStringResource(d, n)); }},
    };
    for (const Reader& reader : readers) {
        // The full sample has to pass first; otherwise the refusals below would prove nothing.
        ASSERT_TRUE(reader.read(reader.valid.data(), reader.valid.size())) << reader.name;
        for (std::size_t size = 0; size < reader.valid.size(); ++size) {
            std::vector<BYTE> cut(reader.valid.begin(), reader.valid.begin() + size);
            cut.shrink_to_fit();
            // Size 0 is passed with a null pointer, so the readers must check the size before
            // touching the data.
            EXPECT_FALSE(reader.read(size ? cut.data() : nullptr, size)) << reader.name << " cut to " << size;
        }
    }
}
