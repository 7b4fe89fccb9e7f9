// The resources a script describes, and their binary forms as the device reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/CompileError.h"

namespace rc {

using Bytes = std::vector<std::uint8_t>;

// The numbers are the standard Windows resource types. ScriptParser also uses them as half of its
// duplicate key, so they must stay distinct.
enum class ResourceType : std::uint16_t {
    Bitmap = 2,
    Icon = 3,
    Menu = 4,
    Dialog = 5,
    String = 6,
    Accelerator = 9,
    RcData = 10,
};

// One finished resource; where is the position of its id in the script, kept for error messages.
struct CompiledResource {
    ResourceType type;
    std::uint16_t id = 0;
    Bytes bytes;
    SourcePosition where;
};

// A menu or class field (absent, ordinal or name), or a control's text (ordinal or string).
struct NameOrOrdinalSpec {
    // The kind decides which of the two fields below is meaningful; the factories leave the other
    // one empty or zero.
    enum class Kind { None, Ordinal, Name };
    Kind kind = Kind::None;
    std::uint16_t ordinal = 0;
    std::u16string name;

    static NameOrOrdinalSpec Ordinal(std::uint16_t value) { return {Kind::Ordinal, value, {}}; }
    static NameOrOrdinalSpec Name(std::u16string text) { return {Kind::Name, 0, std::move(text)}; }
};

struct ControlSpec {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    NameOrOrdinalSpec windowClass;
    // Starts as an empty name rather than None, which is what statements without a text keep.
    NameOrOrdinalSpec text = NameOrOrdinalSpec::Name({});
};

struct DialogSpec {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinalSpec menu;
    NameOrOrdinalSpec windowClass;
    std::u16string title;
    // Controls whether pointSize and faceName are encoded; both are ignored while it is false.
    bool hasFont = false;
    std::uint16_t pointSize = 0;
    std::u16string faceName;
    std::vector<ControlSpec> controls;
};

struct MenuItemSpec {
    std::uint16_t flags = 0;  // without the end bit, which the encoder sets
    // Not encoded for a popup.
    std::uint16_t id = 0;
    std::u16string text;
    std::vector<MenuItemSpec> children;  // a popup when flags hold the popup bit
};

struct AcceleratorSpec {
    // Without AccelFlagLast, which EncodeAccelerators adds to the final entry.
    std::uint16_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;
};

struct PixelImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::vector<std::uint32_t> palette;  // 0xAARRGGBB
    // Palette indices, row by row from the top, width * height of them when filled by
    // ParsePixelArt.
    std::vector<std::uint8_t> pixels;
};

// Bits of the flags word that starts each encoded menu item. Popup and End also shape the
// encoding: the first drops the id and adds children, the second closes a level.
constexpr std::uint16_t MenuFlagGrayed = 0x0001;
constexpr std::uint16_t MenuFlagInactive = 0x0002;
constexpr std::uint16_t MenuFlagChecked = 0x0008;
constexpr std::uint16_t MenuFlagPopup = 0x0010;
constexpr std::uint16_t MenuFlagBreak = 0x0040;
constexpr std::uint16_t MenuFlagEnd = 0x0080;
constexpr std::uint16_t MenuFlagSeparator = 0x0800;

// Bits of an accelerator's flags word. The parser accepts Shift, Control and Alt only together
// with VirtKey.
constexpr std::uint16_t AccelFlagVirtKey = 0x01;
constexpr std::uint16_t AccelFlagNoInvert = 0x02;
constexpr std::uint16_t AccelFlagShift = 0x04;
constexpr std::uint16_t AccelFlagControl = 0x08;
constexpr std::uint16_t AccelFlagAlt = 0x10;
constexpr std::uint16_t AccelFlagLast = 0x80;

// Added by EncodeDialog when the dialog has a font; the parser refuses it in a STYLE without one.
constexpr std::uint32_t DialogStyleSetFont = 0x40;

Bytes EncodeString(const std::u16string& text);
Bytes EncodeAccelerators(const std::vector<AcceleratorSpec>& entries);
Bytes EncodeMenu(const std::vector<MenuItemSpec>& items);
// The control count is stored in 16 bits, so the caller must keep controls to at most 65535.
Bytes EncodeDialog(const DialogSpec& dialog);
Bytes EncodeImages(const std::vector<PixelImage>& images);

}  // namespace rc
