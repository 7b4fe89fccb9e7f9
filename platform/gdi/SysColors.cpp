#include <array>

#include "platform/gdi/GdiObjects.h"

namespace device {

// The handheld's light scheme: white windows, grey faces, a dark blue selection.
COLORREF SysColor(int index, bool& known) {
    static constexpr std::array<COLORREF, 27> Colors = {
        RGB(192, 192, 192),  // scroll bar
        RGB(0, 128, 128),    // background
        RGB(0, 0, 128),      // active caption
        RGB(128, 128, 128),  // inactive caption
        RGB(255, 255, 255),  // menu
        RGB(255, 255, 255),  // window
        RGB(0, 0, 0),        // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(255, 255, 255),  // caption text
        RGB(192, 192, 192),  // active border
        RGB(192, 192, 192),  // inactive border
        RGB(128, 128, 128),  // application workspace
        RGB(0, 0, 128),      // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(192, 192, 192),  // button face
        RGB(128, 128, 128),  // button shadow
        RGB(128, 128, 128),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(192, 192, 192),  // inactive caption text
        RGB(255, 255, 255),  // button highlight
        RGB(0, 0, 0),        // 3-D dark shadow
        RGB(223, 223, 223),  // 3-D light
        RGB(0, 0, 0),        // tooltip text
        RGB(255, 255, 225),  // tooltip background
        RGB(192, 192, 192),  // static
        RGB(0, 0, 0),        // static text
    };
    // The handheld's headers may mark system colour indexes with this flag bit.
    index &= ~0x40000000;
    known = index >= 0 && index < static_cast<int>(Colors.size());
    return known ? Colors[static_cast<std::size_t>(index)] : 0;
}

}  // namespace device
