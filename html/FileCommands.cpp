// New, Open, Save As, Browser Preview, the silent save and the default document name.
#include <string>
#include <climits>
#include <cstring>

#include "core/WideString.h"
#include "editor/TextFile.h"
#include "html/EditorWindow.h"
#include "html/FileChooser.h"
#include "res/resource.h"

namespace {

constexpr int MessageSize = 256;
constexpr LPCWSTR DefaultName = u"Default";
// "\" + "Default" + up to ten digits + ".html" + terminator.
constexpr size_t DefaultNameRoom = 1 + 7 + 10 + 5 + 1;
constexpr int MaxDefaultNameRaces = 100;

void CopyPath(LPWSTR target, LPCWSTR source) {
    lstrcpynW(target, source, MAX_PATH);
}

}  // namespace

bool EditorWindow::AutoSave(HWND owner, SaveWhen when) {
    if (textControl.TextLength() < 1) return true;
    // A document only read is never rewritten: a save would change its line breaks and code page.
    if (when == SaveWhen::Changed && !textControl.IsModified()) return true;
    if (WriteDocument()) return true;
    WideString message;
    message.LoadFromResource(instance, IDS_SAVE_FAILED, MessageSize);
    MessageBoxW(owner, message.Buffer() ? message.Buffer() : u"", GetTitle(), MB_OK | MB_ICONSTOP);
    return false;
}

bool EditorWindow::WriteDocument() {
    // A default name proposed at start-up may have been taken by another program since: that file
    // is not this document's and is never replaced by it.
    for (int attempt = 0; attempt < MaxDefaultNameRaces; ++attempt) {
        const DWORD flags = REPLACEMENT_KEEP_BACKUP | (documentNamed ? 0 : REPLACEMENT_NEW_ONLY);
        if (SaveTextFile(textControl, documentPath, flags)) {
            documentNamed = true;
            textControl.SetModified(false);
            return true;
        }
        if (documentNamed || GetLastError() != ERROR_FILE_EXISTS) return false;
        MakeDefaultPath(documentPath);
    }
    return false;
}

void EditorWindow::NewDocument() {
    FileChooser chooser;
    chooser.LoadFilter(instance, IDS_OPEN_FILTER, IDS_DEFAULT_EXTENSION);
    chooser.LoadTitle(instance, IDS_SAVE_AS_TITLE);
    if (!chooser.RunSave(window)) return;
    CopyPath(documentPath, chooser.File());
    documentNamed = true;
    textControl.Clear();
}

void EditorWindow::OpenDocument() {
    FileChooser chooser;
    chooser.LoadFilter(instance, IDS_OPEN_FILTER, IDS_DEFAULT_EXTENSION);
    chooser.LoadTitle(instance, IDS_OPEN_TITLE);
    if (!chooser.RunOpen(window)) return;
    WCHAR previousPath[MAX_PATH];
    CopyPath(previousPath, documentPath);
    const bool previousNamed = documentNamed;
    CopyPath(documentPath, chooser.File());
    documentNamed = true;
    textControl.SetRedraw(false);
    const LoadOutcome outcome = LoadTextFileWithOutcome(textControl, chooser.File());
    if (outcome != LoadOutcome::Loaded) ShowErrorBox(window, IDS_LOAD_FAILED);
    // The chosen file must never be overwritten by what the control holds now: the previous
    // document goes back to its own path, a partial read gets a fresh default name. An empty file
    // has nothing to lose, so what is typed into it goes to it.
    if (outcome == LoadOutcome::NotOpened) {
        CopyPath(documentPath, previousPath);
        documentNamed = previousNamed;
    } else if (outcome == LoadOutcome::Refused) {
        MakeDefaultPath(documentPath);
        documentNamed = false;
    } else {
        textControl.SetModified(false);
    }
    textControl.SetRedraw(true);
}

void EditorWindow::SaveDocumentAs() {
    FileChooser chooser;
    chooser.LoadFilter(instance, IDS_SAVE_FILTER, IDS_DEFAULT_EXTENSION);
    chooser.LoadTitle(instance, IDS_SAVE_AS_TITLE);
    if (!chooser.RunSave(window)) return;
    CopyPath(documentPath, chooser.File());
    documentNamed = true;
    if (SaveTextFile(textControl, chooser.File(), REPLACEMENT_KEEP_BACKUP))
        textControl.SetModified(false);
    else
        ShowErrorBox(window, IDS_SAVE_FAILED);
}

void EditorWindow::PreviewDocument(HWND owner) {
    auto* record = static_cast<SHELLEXECUTEINFO*>(LocalAlloc(LPTR, sizeof(SHELLEXECUTEINFO)));
    if (!record) return;
    record->cbSize = sizeof(SHELLEXECUTEINFO);
    record->fMask = 0;
    record->hwnd = owner;
    record->lpVerb = u"open";
    record->lpFile = documentPath;
    record->nShow = SW_SHOWNORMAL;
    ShellExecuteEx(record);
    LocalFree(record);
}

void EditorWindow::MakeDefaultPath(LPWSTR path) {
    WCHAR folder[MAX_PATH] = {};
    const bool haveFolder = SHGetSpecialFolderPath(window, folder, CSIDL_PERSONAL, TRUE) && folder[0] != 0;
    // Without a usable folder (none, or too long for a name) the document goes beside the process.
    const bool fits = std::char_traits<WCHAR>::length(folder) + DefaultNameRoom <= MAX_PATH;
    for (int n = 1; n < INT_MAX; ++n) {
        if (haveFolder && fits)
            wnsprintfW(path, MAX_PATH, u"%s\\%s%d.html", folder, DefaultName, n);
        else
            wnsprintfW(path, MAX_PATH, u"%s%d.html", DefaultName, n);
        if (!FileExists(path)) return;
    }
}

bool EditorWindow::FileExists(LPCWSTR path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}
