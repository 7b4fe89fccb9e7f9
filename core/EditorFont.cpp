/*
 * Owns a single GDI font. Loading takes a record from the settings or builds the default one, and
 * both go through CreateFromRecord; saving reads the record back from the live font.
 */
#include "core/EditorFont.h"

#include "core/SettingsKey.h"

EditorFont::EditorFont() : font(nullptr) {}

EditorFont::~EditorFont() {
    if (font) DeleteObject(font);
}

// Adding a half before the cast rounds to the nearest pixel: 192 dpi gives -24.5, cut to -24. The
// negative sign asks for character height rather than cell height.
LONG EditorFont::DefaultHeight(int dpi) { return static_cast<LONG>(-(dpi * 0.125 + 0.5)); }

LOGFONTW EditorFont::DefaultRecord(int dpi) {
    LOGFONTW record{};
    record.lfHeight = DefaultHeight(dpi);
    record.lfWeight = FW_NORMAL;
    record.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    return record;
}

void EditorFont::LoadFromSettings(HWND window) {
    SettingsKey key;
    LOGFONTW record{};
    if (key.OpenOrCreate(HKEY_CURRENT_USER, KeyPath) != ERROR_SUCCESS) return;
    if (key.ReadBinary(ValueName, &record, sizeof(record)) != ERROR_SUCCESS) {
        HDC dc = GetDC(window);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(window, dc);
        record = DefaultRecord(dpi);
    }
    CreateFromRecord(record);
}

void EditorFont::SaveToSettings() {
    if (!font) return;
    SettingsKey key;
    LOGFONTW record{};
    if (key.OpenOrCreate(HKEY_CURRENT_USER, KeyPath) != ERROR_SUCCESS) return;
    if (GetObjectW(font, sizeof(record), &record) != sizeof(record)) return;
    key.WriteBinary(ValueName, &record, sizeof(record));
}

void EditorFont::CreateFromRecord(const LOGFONTW& record) {
    // Handles obtained earlier from GetFont die here, so users of the font must be given the new
    // one.
    if (font) DeleteObject(font);
    font = CreateFontIndirectW(&record);
}
