// GetOpenFileNameW and GetSaveFileNameW: reading the record and running the dialog modally.
#include <algorithm>
#include <new>

#include "platform/api/dialogs.h"
#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/commdlg/FileDialog.h"
#include "platform/commdlg/FileNameRules.h"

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

bool ReadRecord(OPENFILENAMEW* record, FileDialogKind kind, FileDialogState& state) {
    if (!record || record->lStructSize != sizeof(OPENFILENAMEW) || !record->lpstrFile || record->nMaxFile == 0) {
        return false;
    }
    state.kind = kind;
    state.record = record;
    state.filters = ReadFilterPairs(record->lpstrFilter);
    state.filter = FilterIndexToList(record->nFilterIndex, state.filters.size());
    state.title = Bounded(record->lpstrTitle, 256);
    if (state.title.empty()) state.title = kind == FileDialogKind::Open ? u"Open" : u"Save As";
    state.defaultExtension = Bounded(record->lpstrDefExt, 16);
    const std::u16string file = Bounded(record->lpstrFile, record->nMaxFile);
    state.folder = StartFolder(*record, file);
    state.initialName = file.substr(NameOffset(file));
    return true;
}

BOOL Run(OPENFILENAMEW* record, FileDialogKind kind) {
    FileDialogState state;
    HWND owner = nullptr;
    bool ownerEnabled = false;
    try {
        if (!ReadRecord(record, kind, state)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        owner = IsWindow(record->hwndOwner) ? record->hwndOwner : nullptr;
        ownerEnabled = owner && IsWindowEnabled(owner);
        HWND window = CreateFileDialogWindow(state, owner);
        if (!window) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        if (owner) EnableWindow(owner, FALSE);
        ShowWindow(window, SW_SHOW);
        SetActiveWindow(window);
        SetFocus(GetDlgItem(window, FileNameFieldId));
        MSG msg;
        while (!state.done && IsWindow(window)) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
                break;
            }
            if (got < 0) break;
            if (!IsDialogMessageW(window, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // The owner takes the activation back before the dialog goes, so nothing else gets it.
        if (owner && ownerEnabled) EnableWindow(owner, TRUE);
        if (IsWindow(state.menuBar)) DestroyWindow(state.menuBar);
        if (IsWindow(window)) {
            SetWindowLongPtrW(window, GWL_USERDATA, 0);
            if (owner) SetActiveWindow(owner);
            DestroyWindow(window);
        }
        return state.done ? state.result : FALSE;
    } catch (const std::bad_alloc&) {
        if (owner && ownerEnabled) EnableWindow(owner, TRUE);
        if (IsWindow(state.menuBar)) DestroyWindow(state.menuBar);
        if (state.window && IsWindow(state.window)) DestroyWindow(state.window);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

}  // namespace

}  // namespace device

BOOL GetOpenFileNameW(OPENFILENAMEW* record) { return device::Run(record, device::FileDialogKind::Open); }

BOOL GetSaveFileNameW(OPENFILENAMEW* record) { return device::Run(record, device::FileDialogKind::Save); }
