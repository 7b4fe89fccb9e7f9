// Chooses face, point size and weight of the editor font.
#pragma once

#include "app/ModalDialog.h"
#include "core/EditorFont.h"
#include "res/resource.h"

class FontDialog : public ModalDialog {
public:

    explicit FontDialog(HINSTANCE instance);
    ~FontDialog() override;
    INT_PTR OnCommand(HWND dialogWindow, int id, LPARAM control, int code) override;
    INT_PTR OnInitDialog(HWND dialogWindow, WPARAM wParam) override;

    // Point size shown for a font height: height * -72 / dpi, truncated toward zero.
    static int PointSizeFromHeight(LONG height, int dpi);
    // Font height for a point size: -(dpi * size * (1/72) + 0.5), truncated toward zero.
    static LONG HeightFromPointSize(int size, int dpi);

    EditorFont* font;
};
