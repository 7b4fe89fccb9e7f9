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

void CopyPath(LPWSTR target, LPCWSTR source) {
    lstrcpynW(target, source, MAX_PATH);
}

}  // namespace

void EditorWindow::AutoSave(HWND owner) {
    if (textControl.TextLength() < 1) return;
    if (SaveTextFile(textControl, documentPath)) return;
    WideString message;
    message.LoadFromResource(instance, IDS_SAVE_FAILED, MessageSize);
    MessageBoxW(owner, message.Buffer() ? message.Buffer() : u"", GetTitle(), MB_OK | MB_ICONSTOP);
}

void EditorWindow::NewDocument() {
    FileChooser chooser;
    chooser.LoadFilter(instance, IDS_OPEN_FILTER, IDS_DEFAULT_EXTENSION);
    chooser.LoadTitle(instance, IDS_SAVE_AS_TITLE);
    if (!chooser.RunSave(window)) return;
    CopyPath(documentPath, chooser.File());
    textControl.Clear();
}

void EditorWindow::OpenDocument() {
    FileChooser chooser;
    chooser.LoadFilter(instance, IDS_OPEN_FILTER, IDS_DEFAULT_EXTENSION);
    chooser.LoadTitle(instance, IDS_OPEN_TITLE);
    if (!chooser.RunOpen(window)) return;
    WCHAR previousPath[MAX_PATH];
    CopyPath(previousPath, documentPath);
    CopyPath(documentPath, chooser.File());
    textControl.SetRedraw(false);
    const LoadOutcome outcome = LoadTextFileWithOutcome(textControl, chooser.File());
    if (outcome != LoadOutcome::Loaded) {
        ShowErrorBox(window, IDS_LOAD_FAILED);
        // The chosen file must never be overwritten by what the control holds now: the previous
        // document goes back to its own path, a partial read gets a fresh default name.
        if (outcome == LoadOutcome::NotOpened)
            CopyPath(documentPath, previousPath);
        else
            MakeDefaultPath(documentPath);
    }
    textControl.SetRedraw(true);
}

void EditorWindow::SaveDocumentAs() {
    FileChooser chooser;
    chooser.LoadFilter(instance, IDS_SAVE_FILTER, IDS_DEFAULT_EXTENSION);
    chooser.LoadTitle(instance, IDS_SAVE_AS_TITLE);
    if (!chooser.RunSave(window)) return;
    CopyPath(documentPath, chooser.File());
    if (!SaveTextFile(textControl, chooser.File())) ShowErrorBox(window, IDS_SAVE_FAILED);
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
