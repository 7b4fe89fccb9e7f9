// One run of the device's open-file or save-file dialog, with its filter, title and default extension.
#pragma once

#include "platform/api/platform.h"

class FileChooser {
public:
    static constexpr DWORD OpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    static constexpr DWORD SaveFlags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    static constexpr int FilterSize = 260;
    static constexpr int ExtensionSize = 8;
    static constexpr int TitleSize = 64;

    FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;
    virtual ~FileChooser();

    // Loads the filter string, turning its bars into the zeros that separate the pairs.
    void LoadFilter(HINSTANCE instance, UINT filterId, UINT extensionId);
    void LoadTitle(HINSTANCE instance, UINT titleId);
    bool RunOpen(HWND owner);
    bool RunSave(HWND owner);

    LPCWSTR File() const { return file; }
    LPCWSTR Filter() const { return filter; }
    const OPENFILENAMEW& Record() const { return record; }
    DWORD FilterIndex() const { return filterIndex; }

private:
    void Prepare(HWND owner, DWORD flags);

    DWORD filterIndex;
    WCHAR file[MAX_PATH];
    WCHAR filter[FilterSize];
    WCHAR defaultExtension[ExtensionSize];
    WCHAR title[TitleSize];
    OPENFILENAMEW record;
};
