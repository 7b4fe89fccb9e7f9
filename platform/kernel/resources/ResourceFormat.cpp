/*
 * Turns compiled resource bytes into strings, accelerator tables, menus, dialogs, menu bars and
 * images. Apart from strings, which are viewed in place, each format is read in order through a
 * ResourceByteReader into a record that owns its data. The first short read or broken rule ends
 * the parse with an error text, and the partly filled record is dropped. Bytes left over after a
 * complete record are ignored, except that a string must end in a zero unit.
 */
#include "platform/kernel/resources/ResourceFormat.h"

#include <cstdint>

#include "platform/kernel/resources/ResourceByteReader.h"

namespace device {

namespace {

// Deeper nesting than any real menu has; it bounds the recursion on hostile data.
constexpr int MaxMenuDepth = 16;

// T has to be named at each call, since it cannot be deduced from the message.
template <typename T>
Parsed<T> Fail(const char* what) {
    return Parsed<T>::Failure(what);
}

// The first word decides the form: 0 is an absent field, or an empty name when zeroIsEmptyName is
// set; 0xFFFF announces an ordinal in the next word; any other value is already the first
// character of a name.
bool ReadNameOrOrdinal(ResourceByteReader& reader, NameOrOrdinal& field, bool zeroIsEmptyName) {
    WORD first = 0;
    if (!reader.Word(first)) return false;
    if (first == 0) {
        field = {};
        if (zeroIsEmptyName) field.kind = NameOrOrdinal::Kind::Name;
        return true;
    }
    if (first == 0xFFFF) {
        field.kind = NameOrOrdinal::Kind::Ordinal;
        return reader.Word(field.ordinal);
    }
    std::u16string rest;
    if (!reader.String(rest)) return false;
    field.kind = NameOrOrdinal::Kind::Name;
    // The first unit was consumed to choose the form, so it goes back in front: for "OK", first
    // holds 'O' and rest holds "K".
    field.name = std::u16string(1, static_cast<char16_t>(first)) + rest;
    return true;
}

// Reads items until one carries the end bit, so a level holds at least one item. A popup's
// children follow its text directly and are read by recursion, before the next item of this level.
// On failure error is set and the items read so far must not be used.
bool ReadMenuLevel(ResourceByteReader& reader, std::vector<MenuItemTemplate>& items, int depth,
                   std::string& error) {
    // ReadMenu starts at depth 1, so levels 1 to 16 are accepted and a seventeenth is refused.
    if (depth > MaxMenuDepth) {
        error = "menu nested too deeply";
        return false;
    }
    for (;;) {
        MenuItemTemplate item;
        WORD flags = 0;
        if (!reader.Word(flags)) {
            error = "menu ends inside an item";
            return false;
        }
        // The end bit is stripped from the stored flags but stays in the local copy, which the
        // loop tests once the children are read. Flags 0x0090 mean a popup that is also the last
        // item of its level.
        item.flags = flags & ~MenuEnd;
        // Popups have no id word in the template; reading one would take the first character of
        // the text instead.
        if (!item.IsPopup() && !reader.Word(item.id)) {
            error = "menu ends inside an item";
            return false;
        }
        if (!reader.String(item.text)) {
            error = "menu item text is not terminated";
            return false;
        }
        if (item.IsPopup() && !ReadMenuLevel(reader, item.children, depth + 1, error)) return false;
        items.push_back(std::move(item));
        if (flags & MenuEnd) return true;
    }
}

bool ReadDialogItem(ResourceByteReader& reader, DialogItemTemplate& item) {
    // Items start on a 4-byte boundary counted from the start of the resource, so the reader must
    // be the one that read the header. A header ending at byte 26 is followed by 2 bytes of
    // padding.
    if (!reader.Align(4) || !reader.Dword(item.style) || !reader.Dword(item.exStyle) || !reader.Short(item.x) ||
        !reader.Short(item.y) || !reader.Short(item.cx) || !reader.Short(item.cy) || !reader.Word(item.id))
        return false;
    // An item must state its class, so a zero word here is an error, while for the text below it
    // means an empty string.
    if (!ReadNameOrOrdinal(reader, item.windowClass, false) || item.windowClass.kind == NameOrOrdinal::Kind::None)
        return false;
    if (!ReadNameOrOrdinal(reader, item.text, true)) return false;
    WORD extraSize = 0;
    const BYTE* extra = nullptr;
    if (!reader.Word(extraSize) || !reader.Bytes(extraSize, extra)) return false;
    // The data is copied, so the item does not depend on the resource bytes; a size of 0 leaves it
    // empty.
    item.extraData.assign(extra, extra + extraSize);
    return true;
}

}  // namespace

Parsed<std::u16string_view> ReadStringResource(const BYTE* data, std::size_t size) {
    if (!data || size < 2 || size % 2 != 0) return Fail<std::u16string_view>("string resource has a bad size");
    // The view reads the bytes in place as 16-bit units, which needs an address aligned for them.
    if (reinterpret_cast<std::uintptr_t>(data) % alignof(char16_t) != 0)
        return Fail<std::u16string_view>("string resource is not aligned");
    const auto* text = reinterpret_cast<const char16_t*>(data);
    const std::size_t units = size / 2;
    // Checking the last unit first guarantees that the scan below stops inside the data.
    if (text[units - 1] != 0) return Fail<std::u16string_view>("string resource is not terminated");
    // The text ends at the first zero, even when more units follow: 'A', 0, 'B', 0 gives a length
    // of 1.
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return std::u16string_view(text, length);
}

Parsed<std::vector<AcceleratorEntry>> ReadAccelerators(const BYTE* data, std::size_t size) {
    using Result = std::vector<AcceleratorEntry>;
    ResourceByteReader reader(data, size);
    Result entries;
    // The table has no count, so only the end bit stops the loop. Empty data fails on the first
    // read, hence a successful result has at least one entry.
    for (;;) {
        WORD flags = 0, pad = 0;
        AcceleratorEntry entry;
        if (!reader.Word(flags) || !reader.Word(entry.key) || !reader.Word(entry.command) || !reader.Word(pad))
            return Fail<Result>("accelerator table has no last entry");
        entry.flags = flags & ~AccelLastEntry;
        entries.push_back(entry);
        if (flags & AccelLastEntry) return entries;
    }
}

Parsed<MenuTemplate> ReadMenu(const BYTE* data, std::size_t size) {
    ResourceByteReader reader(data, size);
    WORD version = 0, headerSize = 0;
    if (!reader.Word(version) || !reader.Word(headerSize)) return Fail<MenuTemplate>("menu header is truncated");
    if (version != 0) return Fail<MenuTemplate>("menu template version is not 0");
    const BYTE* header = nullptr;
    // Any extra header bytes are skipped, as the items begin after headerSize bytes.
    if (!reader.Bytes(headerSize, header)) return Fail<MenuTemplate>("menu header is truncated");
    MenuTemplate menu;
    std::string error;
    if (!ReadMenuLevel(reader, menu.items, 1, error)) return Parsed<MenuTemplate>::Failure(error);
    return menu;
}

Parsed<DialogTemplate> ReadDialog(const BYTE* data, std::size_t size) {
    ResourceByteReader reader(data, size);
    DialogTemplate dialog;
    WORD count = 0;
    if (!reader.Dword(dialog.style) || !reader.Dword(dialog.exStyle) || !reader.Word(count) ||
        !reader.Short(dialog.x) || !reader.Short(dialog.y) || !reader.Short(dialog.cx) || !reader.Short(dialog.cy))
        return Fail<DialogTemplate>("dialog header is truncated");
    if (!ReadNameOrOrdinal(reader, dialog.menu, false) || !ReadNameOrOrdinal(reader, dialog.windowClass, false) ||
        !reader.String(dialog.title))
        return Fail<DialogTemplate>("dialog menu, class or title is truncated");
    // The point size and face name are present only with this style bit; reading them without it
    // would consume the first item's bytes.
    if (dialog.style & DialogSetFont) {
        dialog.hasFont = true;
        if (!reader.Word(dialog.pointSize) || !reader.String(dialog.faceName))
            return Fail<DialogTemplate>("dialog font is truncated");
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ReadDialogItem(reader, item)) return Fail<DialogTemplate>("dialog item is truncated");
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

// Names are returned with their case unchanged, so callers comparing them with the capitals must
// allow for that.
std::u16string DialogItemClassName(const DialogItemTemplate& item) {
    if (item.windowClass.kind == NameOrOrdinal::Kind::Name) return item.windowClass.name;
    if (item.windowClass.kind != NameOrOrdinal::Kind::Ordinal) return {};
    switch (item.windowClass.ordinal) {
    case DialogClassButton: return u"BUTTON";
    case DialogClassEdit: return u"EDIT";
    case DialogClassStatic: return u"STATIC";
    case DialogClassListBox: return u"LISTBOX";
    case DialogClassScrollBar: return u"SCROLLBAR";
    case DialogClassComboBox: return u"COMBOBOX";
    default: return {};
    }
}

Parsed<MenuBarTemplate> ReadMenuBar(const BYTE* data, std::size_t size) {
    ResourceByteReader reader(data, size);
    MenuBarTemplate bar;
    WORD count = 0;
    if (!reader.Word(bar.menuId) || !reader.Word(count)) return Fail<MenuBarTemplate>("menu bar header is truncated");
    // Each button takes six words, 12 bytes; a count of 0 is valid and gives a bar without
    // buttons.
    for (WORD i = 0; i < count; ++i) {
        MenuBarButton button;
        if (!reader.Word(button.image) || !reader.Word(button.command) || !reader.Word(button.state) ||
            !reader.Word(button.style) || !reader.Word(button.captionStringId) || !reader.Word(button.popupIndex))
            return Fail<MenuBarTemplate>("menu bar button is truncated");
        bar.buttons.push_back(button);
    }
    return bar;
}

Parsed<std::vector<ImageTemplate>> ReadImages(const BYTE* data, std::size_t size) {
    using Result = std::vector<ImageTemplate>;
    ResourceByteReader reader(data, size);
    WORD count = 0;
    if (!reader.Word(count) || count == 0) return Fail<Result>("image resource holds no image");
    Result images;
    for (WORD i = 0; i < count; ++i) {
        ImageTemplate image;
        WORD paletteCount = 0;
        if (!reader.Word(image.width) || !reader.Word(image.height) || !reader.Word(image.bitsPerPixel) ||
            !reader.Word(paletteCount))
            return Fail<Result>("image header is truncated");
        if (image.width == 0 || image.height == 0) return Fail<Result>("image is empty");
        if (image.bitsPerPixel != 4 && image.bitsPerPixel != 8) return Fail<Result>("image depth is not 4 or 8");
        // Depth 4 allows 1 to 16 colours and depth 8 allows 1 to 256.
        if (paletteCount == 0 || paletteCount > (1u << image.bitsPerPixel))
            return Fail<Result>("image palette does not fit its depth");
        image.palette.resize(paletteCount);
        for (DWORD& colour : image.palette)
            if (!reader.Dword(colour)) return Fail<Result>("image palette is truncated");
        // Pixels take one byte each even at depth 4. Widening before the product avoids int
        // overflow, since 65535 * 65535 does not fit.
        const std::size_t pixelCount = std::size_t{image.width} * image.height;
        const BYTE* pixels = nullptr;
        if (!reader.Bytes(pixelCount, pixels)) return Fail<Result>("image pixels are truncated");
        image.pixels.assign(pixels, pixels + pixelCount);
        // PixelColour indexes the palette without a check, so it relies on every index being
        // verified here.
        for (BYTE index : image.pixels)
            if (index >= paletteCount) return Fail<Result>("image pixel is outside the palette");
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace device
