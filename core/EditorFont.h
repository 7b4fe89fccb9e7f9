// The editor's one font, and its description kept in the settings store between runs.
#pragma once

#include "platform/api/platform.h"

class EditorFont {
public:
    static constexpr LPCWSTR KeyPath = u"Software\\Quiltpage";
    static constexpr LPCWSTR ValueName = u"LogFont";

    EditorFont();
    EditorFont(const EditorFont&) = delete;
    EditorFont& operator=(const EditorFont&) = delete;
    virtual ~EditorFont();

    // The stored description, or a 9-point fixed-pitch default for the screen of window.
    void LoadFromSettings(HWND window);
    // Stores the description of the font held; with no font held the stored value stays as it was.
    void SaveToSettings();
    void CreateFromRecord(const LOGFONTW& record);
    HFONT GetFont() const { return font; }

    // Height of a 9-point font at dpi: -(dpi / 8 + 0.5), truncated toward zero.
    static LONG DefaultHeight(int dpi);
    static LOGFONTW DefaultRecord(int dpi);

private:
    HFONT font;
};
