/*
 * Wraps the system's open and save dialogs. The strings are loaded first, then a run fills the
 * record from the members; the chosen path lands in file.
 */
#include "html/FileChooser.h"

FileChooser::FileChooser() : filterIndex(0), file{}, filter{}, defaultExtension{}, title{}, record{} {
    // The dialogs identify the record's layout by this size.
    record.lStructSize = sizeof(record);
}

FileChooser::~FileChooser() = default;

void FileChooser::LoadFilter(HINSTANCE instance, UINT filterId, UINT extensionId) {
    LoadStringW(instance, filterId, filter, FilterSize);
    // A filter is a row of zero-terminated strings, so each bar becomes a terminator:
    // Pages|*.html| turns into two strings.
    for (WCHAR& c : filter)
        if (c == u'|') c = 0;
    LoadStringW(instance, extensionId, defaultExtension, ExtensionSize);
}

void FileChooser::LoadTitle(HINSTANCE instance, UINT titleId) { LoadStringW(instance, titleId, title, TitleSize); }

void FileChooser::Prepare(HWND owner, DWORD flags) {
    record.hwndOwner = owner;
    record.hInstance = nullptr;
    record.lpstrFilter = filter;
    record.nFilterIndex = filterIndex;
    record.lpstrFile = file;
    record.nMaxFile = MAX_PATH;
    record.lpstrTitle = title;
    record.Flags = flags;
    record.lpstrDefExt = defaultExtension;
}

bool FileChooser::RunOpen(HWND owner) {
    Prepare(owner, OpenFlags);
    const BOOL chosen = GetOpenFileNameW(&record);
    // Copied back even after a cancel, so the next run starts with the same filter.
    filterIndex = record.nFilterIndex;
    return chosen != FALSE;
}

bool FileChooser::RunSave(HWND owner) {
    Prepare(owner, SaveFlags);
    const BOOL chosen = GetSaveFileNameW(&record);
    filterIndex = record.nFilterIndex;
    return chosen != FALSE;
}
