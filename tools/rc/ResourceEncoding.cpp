/*
 * Serialises the resource structures into little-endian byte strings. Each Encode function fills a
 * local ByteWriter and moves its bytes out, so calls share no state. Values are written as given,
 * with a few bits added here: the end marks of menus and accelerator tables and the font bit of
 * dialogs. Range and nesting checks are left to the caller.
 */
#include "tools/rc/ResourceEncoding.h"

namespace rc {

namespace {

class ByteWriter {
public:
    // Writes the low 16 bits, low byte first: 0x1234 becomes 34 12.
    void Word(unsigned value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(std::uint32_t value) {
        Word(value & 0xFFFF);
        Word(value >> 16);
    }
    void String(const std::u16string& text) {
        for (char16_t c : text) Word(c);
        Word(0);
    }
    // The first word tells the forms apart: 0 for absent, 0xFFFF before an ordinal, otherwise the
    // first character of a zero-terminated name. An empty name therefore encodes the same as an
    // absent field.
    void Field(const NameOrOrdinalSpec& field) {
        switch (field.kind) {
        case NameOrOrdinalSpec::Kind::None: Word(0); break;
        case NameOrOrdinalSpec::Kind::Ordinal:
            Word(0xFFFF);
            Word(field.ordinal);
            break;
        case NameOrOrdinalSpec::Kind::Name: String(field.name); break;
        }
    }
    void Align4() {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
    }

    Bytes bytes;
};

// Writes items depth first, each popup's children right after its text. No count is stored, so the
// last item of each level carries the end bit: a final popup with two children gives flags 0x0090,
// 0x0000, 0x0080. An empty level would write no end bit; ScriptParser rejects those.
void EncodeMenuLevel(ByteWriter& out, const std::vector<MenuItemSpec>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemSpec& item = items[i];
        const bool last = i + 1 == items.size();
        out.Word(item.flags | (last ? MenuFlagEnd : 0));
        // A popup has no id word, so the popup bit also tells a reader which layout follows.
        if (!(item.flags & MenuFlagPopup)) out.Word(item.id);
        out.String(item.text);
        if (item.flags & MenuFlagPopup) EncodeMenuLevel(out, item.children);
    }
}

}  // namespace

Bytes EncodeString(const std::u16string& text) {
    ByteWriter out;
    out.String(text);
    return std::move(out.bytes);
}

// Eight bytes per entry, the last one marked. A sole entry with flags 0x09, key 0x41 and command
// 100 becomes 89 00 41 00 64 00 00 00.
Bytes EncodeAccelerators(const std::vector<AcceleratorSpec>& entries) {
    ByteWriter out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.Word(entries[i].flags | (i + 1 == entries.size() ? AccelFlagLast : 0));
        out.Word(entries[i].key);
        out.Word(entries[i].command);
        out.Word(0);
    }
    return std::move(out.bytes);
}

Bytes EncodeMenu(const std::vector<MenuItemSpec>& items) {
    ByteWriter out;
    out.Word(0);
    out.Word(0);
    EncodeMenuLevel(out, items);
    return std::move(out.bytes);
}

Bytes EncodeDialog(const DialogSpec& dialog) {
    ByteWriter out;
    // The font bit announces the point size and face name after the title, so it is set whenever
    // they are written.
    out.Dword(dialog.style | (dialog.hasFont ? DialogStyleSetFont : 0));
    out.Dword(dialog.exStyle);
    out.Word(static_cast<unsigned>(dialog.controls.size()));
    for (std::int16_t v : {dialog.x, dialog.y, dialog.cx, dialog.cy}) out.Word(static_cast<std::uint16_t>(v));
    out.Field(dialog.menu);
    out.Field(dialog.windowClass);
    out.String(dialog.title);
    if (dialog.hasFont) {
        out.Word(dialog.pointSize);
        out.String(dialog.faceName);
    }
    for (const ControlSpec& control : dialog.controls) {
        // Each control starts on a multiple of 4 from the start of the resource. With no menu,
        // class or font, the title "A" ends the header at byte 26, so two zero bytes follow.
        out.Align4();
        out.Dword(control.style);
        out.Dword(control.exStyle);
        for (std::int16_t v : {control.x, control.y, control.cx, control.cy}) out.Word(static_cast<std::uint16_t>(v));
        out.Word(control.id);
        out.Field(control.windowClass);
        out.Field(control.text);
        out.Word(0);
    }
    return std::move(out.bytes);
}

Bytes EncodeImages(const std::vector<PixelImage>& images) {
    ByteWriter out;
    out.Word(static_cast<unsigned>(images.size()));
    for (const PixelImage& image : images) {
        out.Word(image.width);
        out.Word(image.height);
        out.Word(image.bitsPerPixel);
        out.Word(static_cast<unsigned>(image.palette.size()));
        for (std::uint32_t colour : image.palette) out.Dword(colour);
        // One byte per pixel at either depth, with no row padding.
        out.bytes.insert(out.bytes.end(), image.pixels.begin(), image.pixels.end());
    }
    return std::move(out.bytes);
}

}  // namespace rc
