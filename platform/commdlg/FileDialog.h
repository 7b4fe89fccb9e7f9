// The device's open-file and save-file dialogs: a full-screen window with a Name field (which also
// takes a full path), a Type list of the record's filters, the current folder with its subfolders and
// the files of the chosen type, and Done and Cancel.
#pragma once

#include <string>
#include <vector>

#include "platform/api/commdlg.h"
#include "platform/commdlg/FileFilters.h"
#include "platform/commdlg/FolderListing.h"

namespace device {

inline constexpr WCHAR FileDialogClassName[] = u"DeviceFileDialog";
// Control ids, for the script host and tests.
constexpr int FileNameFieldId = 1152;
constexpr int FileTypeListId = 1136;
constexpr int FolderTextId = 1088;
constexpr int FileListId = 1120;

enum class FileDialogKind { Open, Save };

struct FileDialogState {
    FileDialogKind kind = FileDialogKind::Open;
    OPENFILENAMEW* record = nullptr;
    std::vector<FileFilter> filters;
    std::size_t filter = 0;  // index into filters
    std::u16string folder;
    std::u16string title;
    std::u16string defaultExtension;
    std::u16string initialName;
    std::vector<FolderEntry> entries;  // what the file list shows, in its order
    HWND window = nullptr;
    HWND menuBar = nullptr;  // the dialog's own, empty
    bool done = false;
    BOOL result = FALSE;
};

// Creates the dialog's window and controls, showing state.folder; null on failure.
HWND CreateFileDialogWindow(FileDialogState& state, HWND owner);
// Lists the current folder again, with the chosen type.
void RefreshFileDialog(FileDialogState& state);
void EnterFolder(FileDialogState& state, const std::u16string& folder);

// Done: checks what was typed or picked, asks what must be asked, and on success writes the record
// and ends the dialog. Otherwise the dialog stays, with a message where the user must be told.
void AcceptFileDialog(FileDialogState& state);

}  // namespace device
