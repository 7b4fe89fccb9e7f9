// Readers of the compiled resource formats. Pure functions over bytes: each returns the parsed
// record or an error text, and never reads past the size it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/api/types.h"

namespace device {

template <typename T>
class Parsed {
public:
    Parsed(T value) : result(std::move(value)) {}
    static Parsed Failure(std::string message) {
        Parsed parsed;
        parsed.message = std::move(message);
        return parsed;
    }

    explicit operator bool() const { return result.has_value(); }
    const T& operator*() const { return *result; }
    T& operator*() { return *result; }
    const T* operator->() const { return &*result; }
    T* operator->() { return &*result; }
    const std::string& Error() const { return message; }

private:
    Parsed() = default;
    std::optional<T> result;
    std::string message;
};

// Strings: one resource per id, UTF-16LE with a terminating zero. The view points into `data`.
Parsed<std::u16string_view> ReadStringResource(const BYTE* data, std::size_t size);

// Accelerators: 8-byte entries {flags, key, command, pad}; the last entry carries the end bit.
constexpr WORD AccelVirtKey = 0x01;
constexpr WORD AccelNoInvert = 0x02;
constexpr WORD AccelShift = 0x04;
constexpr WORD AccelControl = 0x08;
constexpr WORD AccelAlt = 0x10;
constexpr WORD AccelLastEntry = 0x80;

struct AcceleratorEntry {
    WORD flags = 0;  // without the end bit
    WORD key = 0;
    WORD command = 0;
};
Parsed<std::vector<AcceleratorEntry>> ReadAccelerators(const BYTE* data, std::size_t size);

// Menus: the classic template. Popups nest; the end bit marks the last item of each level.
constexpr WORD MenuGrayed = 0x0001;
constexpr WORD MenuInactive = 0x0002;
constexpr WORD MenuChecked = 0x0008;
constexpr WORD MenuPopup = 0x0010;
constexpr WORD MenuBreak = 0x0040;
constexpr WORD MenuEnd = 0x0080;
constexpr WORD MenuSeparator = 0x0800;

struct MenuItemTemplate {
    WORD flags = 0;  // without the end bit
    WORD id = 0;     // 0 for popups and separators
    std::u16string text;
    std::vector<MenuItemTemplate> children;

    bool IsPopup() const { return (flags & MenuPopup) != 0; }
    bool IsSeparator() const { return (flags & MenuSeparator) != 0; }
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};
Parsed<MenuTemplate> ReadMenu(const BYTE* data, std::size_t size);

// Dialogs: the classic (non-extended) template.
constexpr DWORD DialogSetFont = 0x40;
constexpr WORD DialogClassButton = 0x80;
constexpr WORD DialogClassEdit = 0x81;
constexpr WORD DialogClassStatic = 0x82;
constexpr WORD DialogClassListBox = 0x83;
constexpr WORD DialogClassScrollBar = 0x84;
constexpr WORD DialogClassComboBox = 0x85;

// A field that is absent (menu and class only), an ordinal (0xFFFF + WORD) or a string.
struct NameOrOrdinal {
    enum class Kind { None, Ordinal, Name };
    Kind kind = Kind::None;
    WORD ordinal = 0;
    std::u16string name;

    bool IsOrdinal(WORD value) const { return kind == Kind::Ordinal && ordinal == value; }
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    NameOrOrdinal windowClass;  // an atom of the standard classes or a class name
    NameOrOrdinal text;         // a string (maybe empty) or an ordinal such as an icon id
    std::vector<BYTE> extraData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::u16string title;
    bool hasFont = false;
    WORD pointSize = 0;
    std::u16string faceName;
    std::vector<DialogItemTemplate> items;
};
Parsed<DialogTemplate> ReadDialog(const BYTE* data, std::size_t size);

// The class name of an item: the standard atoms in capitals, else the name as stored; empty for an
// unknown atom.
std::u16string DialogItemClassName(const DialogItemTemplate& item);

// The shell's menu-bar resource (type 10).
constexpr WORD MenuBarNoImage = 65534;

struct MenuBarButton {
    WORD image = 0;
    WORD command = 0;
    WORD state = 0;
    WORD style = 0;
    WORD captionStringId = 0;
    WORD popupIndex = 0;
};

struct MenuBarTemplate {
    WORD menuId = 0;
    std::vector<MenuBarButton> buttons;
};
Parsed<MenuBarTemplate> ReadMenuBar(const BYTE* data, std::size_t size);

// Icons (several images) and bitmaps (one): palette images, rows from the top.
struct ImageTemplate {
    WORD width = 0;
    WORD height = 0;
    WORD bitsPerPixel = 0;       // 4 or 8: the colour depth the image was drawn for
    std::vector<DWORD> palette;  // 0xAARRGGBB, alpha 0 is transparent
    std::vector<BYTE> pixels;    // width * height palette indexes

    DWORD PixelColour(int column, int row) const { return palette[pixels[row * width + column]]; }
};
Parsed<std::vector<ImageTemplate>> ReadImages(const BYTE* data, std::size_t size);

}  // namespace device
