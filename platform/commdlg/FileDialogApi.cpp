// GetOpenFileNameW and GetSaveFileNameW: reading the record and running the dialog modally.
#include <algorithm>
#include <new>

#include "platform/api/dialogs.h"
#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/commdlg/FileDialog.h"
#include "platform/commdlg/FileNameRules.h"
#include "platform/user/ModalLoop.h"

namespace device {

namespace {

// A string of the record, read no further than `limit` units; empty when it is not terminated there.
std::u16string Bounded(LPCWSTR text, std::size_t limit) {
    if (!text) return {};
    for (std::size_t i = 0; i < limit; ++i) {
        if (text[i] == 0) return std::u16string(text, i);
    }
    return {};
}

// Tries the record's initial folder, then the folder of a full path in the file buffer, then the
// personal documents folder. Each must exist to be chosen; the root is the last resort.
std::u16string StartFolder(const OPENFILENAMEW& record, const std::u16string& file) {
    const std::u16string initial = Bounded(record.lpstrInitialDir, MAX_PATH);
    if (!initial.empty() && IsExistingFolder(initial)) return initial;
    if (!file.empty() && file.front() == u'\\' && IsExistingFolder(FolderOfPath(file))) return FolderOfPath(file);
    WCHAR documents[MAX_PATH] = {};
    if (SHGetSpecialFolderPath(record.hwndOwner, documents, CSIDL_PERSONAL, FALSE) && IsExistingFolder(documents)) {
        return documents;
    }
    return u"\\";
}

// Fills the state from the record, returning false when the structure size differs or there is no
// file buffer to write the answer to.
bool ReadRecord(OPENFILENAMEW* record, FileDialogKind kind, FileDialogState& state) {
    if (!record || record->lStructSize != sizeof(OPENFILENAMEW) || !record->lpstrFile || record->nMaxFile == 0) {
        return false;
    }
    state.kind = kind;
    state.record = record;
    state.filters = ReadFilterPairs(record->lpstrFilter);
    // The filters must be read first, because their count decides whether the index is in range.
    state.filter = FilterIndexToList(record->nFilterIndex, state.filters.size());
    state.title = Bounded(record->lpstrTitle, 256);
    if (state.title.empty()) state.title = kind == FileDialogKind::Open ? u"Open" : u"Save As";
    state.defaultExtension = Bounded(record->lpstrDefExt, 16);
    // The buffer serves both ways: its text is the suggested name now, and WriteRecord overwrites
    // it on success.
    const std::u16string file = Bounded(record->lpstrFile, record->nMaxFile);
    state.folder = StartFolder(*record, file);
    // Only the name part goes into the Name field, even if StartFolder chose a folder other than
    // the one in the buffer.
    state.initialName = file.substr(NameOffset(file));
    return true;
}

// Shows the dialog and blocks until it ends. The state lives in this stack frame while the window
// holds a pointer to it, so the window must be gone before the function returns.
BOOL Run(OPENFILENAMEW* record, FileDialogKind kind) {
    FileDialogState state;
    try {
        if (!ReadRecord(record, kind, state)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        HWND owner = ModalOwner(record->hwndOwner);
        HWND window = CreateFileDialogWindow(state, owner);
        if (!window) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        DisabledOwner disabled(owner);
        ShowWindow(window, SW_SHOW);
        SetActiveWindow(window);
        SetFocus(GetDlgItem(window, FileNameFieldId));
        // The loop also ends if something else destroys the window, which would otherwise leave
        // done unset forever. IsDialogMessageW gives the controls their Tab, Enter and Escape
        // handling.
        RunModalLoop([&state, window] { return state.done || !IsWindow(window); },
                     [window](MSG& msg) { return IsDialogMessageW(window, &msg) != FALSE; });
        // The owner must be enabled before the dialog goes away, or the system would have to
        // activate some other window.
        disabled.Restore();
        if (IsWindow(state.menuBar)) DestroyWindow(state.menuBar);
        if (IsWindow(window)) {
            // Clearing the pointer makes messages sent during destruction find no state;
            // FileDialogProc tests for null before using it.
            SetWindowLongPtrW(window, GWL_USERDATA, 0);
            if (owner) SetActiveWindow(owner);
            DestroyWindow(window);
        }
        // A window destroyed without Done or Cancel counts as cancelled.
        return state.done ? state.result : FALSE;
    } catch (const std::bad_alloc&) {
        // The owner was enabled again on the way out of the block.
        if (IsWindow(state.menuBar)) DestroyWindow(state.menuBar);
        // The handle comes from the state because the exception may have left
        // CreateFileDialogWindow before it returned one. The state is declared outside the try
        // block, so it is still alive here.
        if (state.window && IsWindow(state.window)) DestroyWindow(state.window);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

}  // namespace

}  // namespace device

BOOL GetOpenFileNameW(OPENFILENAMEW* record) { return device::Run(record, device::FileDialogKind::Open); }

BOOL GetSaveFileNameW(OPENFILENAMEW* record) { return device::Run(record, device::FileDialogKind::Save); }
