/*
 * Turns what the user typed or picked into one full path, checks it and writes it into the
 * caller's record. The text is resolved against the current folder first; if it names a folder,
 * the dialog moves there instead of ending. The remaining checks follow the record's flags, and a
 * failed one returns with state.done still false, so the dialog stays open. Success sets
 * state.result and state.done, which the modal loop watches.
 */
#include <algorithm>

#include "platform/api/dialogs.h"
#include "platform/commdlg/FileDialog.h"
#include "platform/commdlg/FileNameRules.h"

namespace device {

namespace {

std::u16string FieldText(HWND window, int id) {
    WCHAR text[1024] = {};
    GetDlgItemTextW(window, id, text, 1024);
    return text;
}

void Tell(FileDialogState& state, const std::u16string& text, UINT style = MB_OK | MB_ICONEXCLAMATION) {
    MessageBoxW(state.window, text.c_str(), state.title.c_str(), style);
}

void BackToName(FileDialogState& state) {
    HWND name = GetDlgItem(state.window, FileNameFieldId);
    SetFocus(name);
    // An end position of 0xFFFF (-1 as a signed word) selects to the end of the text, so the next
    // key typed replaces the rejected name.
    SendMessageW(name, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

bool HasBadCharacters(const std::u16string& path) {
    return path.find_first_of(u"*?\"<>|") != std::u16string::npos;
}

// Copies the chosen path into the record; false (record untouched) when its buffer is too small.
bool WriteRecord(FileDialogState& state, const std::u16string& path) {
    OPENFILENAMEW& record = *state.record;
    // The extra unit is the terminating zero: a path of 259 units just fits an nMaxFile of 260.
    // The test comes before the first write, which keeps the record untouched on failure.
    if (path.size() + 1 > record.nMaxFile) return false;
    std::copy(path.begin(), path.end(), record.lpstrFile);
    record.lpstrFile[path.size()] = 0;
    // Both offsets count from the start of the path: "\Docs\a.txt" gives 6 for the name and 8 for
    // the extension. A name without a dot gives 0 for the extension.
    record.nFileOffset = static_cast<WORD>(NameOffset(path));
    record.nFileExtension = static_cast<WORD>(ExtensionOffset(path));
    // The record counts filters from 1 and the state from 0; 0 means there were no filters.
    record.nFilterIndex = state.filters.empty() ? 0 : static_cast<DWORD>(state.filter + 1);
    record.Flags &= ~OFN_READONLY;
    if (record.lpstrFileTitle && record.nMaxFileTitle > 0) {
        const std::u16string name = path.substr(NameOffset(path));
        // A long title is cut, not refused: an nMaxFileTitle of 8 keeps 7 units and the zero. The
        // test for more than 0 above keeps the subtraction from wrapping round.
        const std::size_t count = std::min<std::size_t>(name.size(), record.nMaxFileTitle - 1);
        std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(count), record.lpstrFileTitle);
        record.lpstrFileTitle[count] = 0;
    }
    return true;
}

// The file the Done button means: what the Name field holds, or else the file picked in the list.
std::u16string TypedOrPicked(FileDialogState& state) {
    std::u16string typed = FieldText(state.window, FileNameFieldId);
    if (typed.find_first_not_of(u' ') != std::u16string::npos) return typed;
    // With nothing selected the list answers -1, which becomes the largest size_t and fails the
    // bounds test below.
    const auto index = static_cast<std::size_t>(SendDlgItemMessageW(state.window, FileListId, LB_GETCURSEL, 0, 0));
    if (index < state.entries.size()) {
        const FolderEntry& entry = state.entries[index];
        if (entry.kind == FolderEntry::Kind::Parent) return FolderOfPath(state.folder);
        return JoinFolderAndName(state.folder, entry.name);
    }
    return {};
}

}  // namespace

void AcceptFileDialog(FileDialogState& state) {
    const std::u16string typed = TypedOrPicked(state);
    std::u16string path = ResolveTypedName(state.folder, typed, HomeFolderPath());
    if (path.empty()) {
        BackToName(state);
        return;
    }
    // This must come before the name check below: the root "\" has no name part and would be
    // refused there as invalid.
    if (IsExistingFolder(path)) {
        EnterFolder(state, path);
        return;
    }
    if (HasBadCharacters(path) || NameOffset(path) >= path.size()) {
        Tell(state, typed + u"\nThis is not a valid file name.");
        BackToName(state);
        return;
    }
    const DWORD flags = state.record->Flags;
    if (state.kind == FileDialogKind::Save) {
        // The extension goes on before the existence test, so the overwrite question is about the
        // file that will be returned: "note" with "txt" asks about note.txt.
        path = WithDefaultExtension(path, state.defaultExtension);
    } else if (!PathExists(path)) {
        // An open dialog also finds the file under its name with the default extension.
        const std::u16string extended = WithDefaultExtension(path, state.defaultExtension);
        if (PathExists(extended)) path = extended;
    }
    const std::u16string name = path.substr(NameOffset(path));
    // Either flag demands an existing folder, since a file that must exist needs one too. This
    // check runs first so that the message names the folder rather than the file.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsExistingFolder(FolderOfPath(path))) {
        Tell(state, FolderOfPath(path) + u"\nThis folder does not exist. Check the name and try again.");
        BackToName(state);
        return;
    }
    const bool exists = PathExists(path);
    if (state.kind == FileDialogKind::Open && (flags & OFN_FILEMUSTEXIST) && !exists) {
        Tell(state, name + u"\nThis file was not found. Check the name and try again.");
        BackToName(state);
        return;
    }
    if (state.kind == FileDialogKind::Save && (flags & OFN_OVERWRITEPROMPT) && exists) {
        // The second button, No, is the default, so pressing Enter without reading does not agree
        // to the replacement.
        const int answer = MessageBoxW(state.window, (name + u" already exists.\nDo you want to replace it?").c_str(),
                                       state.title.c_str(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        if (answer != IDYES) {
            BackToName(state);
            return;
        }
    }
    if (!WriteRecord(state, path)) {
        Tell(state, u"The full path of this name is too long. Choose a shorter name or another folder.");
        BackToName(state);
        return;
    }
    state.result = TRUE;
    state.done = true;
}

}  // namespace device
