// Where a dialog template puts its window and controls, in pixels: a pure function of the template
// and the dialog font's base units, so it can be checked without creating a window.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/kernel/resources/ResourceFormat.h"

namespace device {

struct DialogItemLayout {
    std::u16string className;  // "BUTTON", "STATIC", ... or the template's class name
    std::u16string text;       // the window text; for an ordinal, 0xFFFF followed by the ordinal
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;                // the template's 16-bit id, with 0xFFFF as -1
    RECT rect{};               // in the dialog's client coordinates
};

struct DialogLayout {
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string title;
    std::u16string className;  // empty: the dialog class
    SIZE clientSize{};
    POINT origin{};            // the template's position, converted; the caller places the window
    std::vector<DialogItemLayout> items;
};

DialogLayout LayOutDialog(const DialogTemplate& dialogTemplate, SIZE baseUnits);

// The font a template asks for (DS_SETFONT) at the given dpi.
LOGFONTW DialogFontRecord(WORD pointSize, const std::u16string& faceName, int dpi);

}  // namespace device
