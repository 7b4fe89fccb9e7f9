/*
 * Builds the full-screen dialog, lists a folder in it and turns control messages into changes of
 * the shared FileDialogState. CreateFileDialogWindow stores a pointer to that state in the
 * window's user data, where FileDialogProc looks it up for each message. Opening a folder goes
 * through EnterFolder, which fills the lists again with RefreshFileDialog, while Done goes to
 * AcceptFileDialog. Done and Cancel end the dialog by setting state.done; the code running the
 * modal loop then destroys the window.
 */
#include <algorithm>

#include "platform/api/dialogs.h"
#include "platform/api/gdi.h"
#include "platform/api/shell.h"
#include "platform/commdlg/FileDialog.h"
#include "platform/commdlg/FileNameRules.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/SystemClasses.h"

namespace device {

namespace {

// Null until CreateFileDialogWindow stores the pointer, so messages sent while the window is being
// created find no state.
FileDialogState* StateOf(HWND window) { return reinterpret_cast<FileDialogState*>(GetWindowLongPtrW(window, GWL_USERDATA)); }

std::u16string TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The extra unit holds the zero that GetWindowTextW writes; the resize below drops it. For
    // "a.txt" the buffer has 6 units and 5 remain.
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

void OnListChange(FileDialogState& state, WORD code) {
    HWND list = GetDlgItem(state.window, FileListId);
    const auto index = static_cast<std::size_t>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    if (index >= state.entries.size()) return;
    // A copy, not a reference: EnterFolder replaces state.entries, and a reference into the old
    // list would dangle.
    const FolderEntry entry = state.entries[index];
    if (entry.kind == FolderEntry::Kind::File) {
        // The name goes into the field because AcceptFileDialog prefers typed text to the list's
        // selection. A double click then accepts the name just written here.
        SetDlgItemTextW(state.window, FileNameFieldId, entry.name.c_str());
        if (code == LBN_DBLCLK) AcceptFileDialog(state);
        return;
    }
    // A tap opens a folder at once, as on the handheld; the arrow keys only move through the list.
    const bool tapped = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (code == LBN_DBLCLK || tapped) {
        // The parent entry drops the last step, from "\Docs\Work" to "\Docs"; a folder entry adds
        // its name to the current folder.
        EnterFolder(state, entry.kind == FolderEntry::Kind::Parent ? FolderOfPath(state.folder)
                                                                   : JoinFolderAndName(state.folder, entry.name));
    }
}

void OnCommand(FileDialogState& state, WORD id, WORD code) {
    switch (id) {
        // Enter and Escape arrive here too, since IsDialogMessageW turns them into IDOK and
        // IDCANCEL commands.
        case IDOK: AcceptFileDialog(state); return;
        case IDCANCEL:
            state.result = FALSE;
            state.done = true;
            return;
        case FileTypeListId:
            if (code == CBN_SELCHANGE) {
                const LRESULT chosen = SendDlgItemMessageW(state.window, FileTypeListId, CB_GETCURSEL, 0, 0);
                // A negative answer means no selection and keeps the previous filter.
                if (chosen >= 0) state.filter = static_cast<std::size_t>(chosen);
                RefreshFileDialog(state);
            }
            return;
        case FileListId:
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) OnListChange(state, code);
            return;
        default: return;
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(window, &client);
    // Fills the whole client area, because WM_ERASEBKGND is answered with 1 and leaves the
    // background to this function.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(window, &paint);
}

// Full screen between the shell's bars, or above the input panel while it is up.
void FitToScreen(HWND window, DWORD extraFlags) {
    // The extra flag asks for the Done button at creation; later calls pass 0 and just fit the
    // window again.
    SHINITDLGINFO init{SHIDIM_FLAGS, window, SHIDIF_SIZEDLG | extraFlags};
    SHInitDialog(&init);
}

// The list takes the height left above the Done and Cancel buttons at the bottom.
void LayOutLowerPart(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int pad = ScaleForDpi(4);
    const int button = ScaleForDpi(24);
    const int buttonWidth = ScaleForDpi(64);
    // The list begins where the Folder row ends: that row starts at 60 and is 20 high, before
    // scaling.
    const int listTop = ScaleForDpi(80);
    // At a scale of one, a height of 268 puts the buttons at 240 and leaves the list 240 - 4 - 80
    // = 156. On a very low window the larger value wins, so the list keeps 16 and its height never
    // turns negative.
    const int buttonsTop = std::max(listTop + ScaleForDpi(20), height - button - pad);
    MoveWindow(GetDlgItem(window, FileListId), pad, listTop, width - 2 * pad, buttonsTop - pad - listTop, TRUE);
    // Placed from the right edge: at a scale of one and a width of 240, Done starts at 104 and
    // Cancel at 172, with 4 between them and 4 after.
    MoveWindow(GetDlgItem(window, IDOK), width - 2 * (buttonWidth + pad), buttonsTop, buttonWidth, button, TRUE);
    MoveWindow(GetDlgItem(window, IDCANCEL), width - (buttonWidth + pad), buttonsTop, buttonWidth, button, TRUE);
}

LRESULT FileDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialogState* state = StateOf(window);
    switch (message) {
        case WM_SIZE:
            // FitToScreen can send this before the controls exist. Cancel is created last, so
            // finding it means the others are there too.
            if (state && GetDlgItem(window, IDCANCEL)) LayOutLowerPart(window);
            return 0;
        // Opening or closing the input panel sends this message; a resulting change of size comes
        // back as WM_SIZE and moves the controls.
        case WM_SETTINGCHANGE: FitToScreen(window, 0); return 0;
        case WM_COMMAND:
            if (state) OnCommand(*state, LOWORD(wParam), HIWORD(wParam));
            return 0;
        // Treated as Cancel, because the default handling would destroy the window directly and
        // leave state.done unset.
        case WM_CLOSE:
            if (state) OnCommand(*state, IDCANCEL, 0);
            return 0;
        case WM_PAINT: Paint(window); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND Child(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, int x, int y, int width, int height) {
    // For a child window the menu parameter carries the control id, widened here to pointer size.
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

}  // namespace

// The order matters: the state pointer is stored before the controls are made, and the filters are
// in place before the first listing. On failure state.window is null again.
HWND CreateFileDialogWindow(FileDialogState& state, HWND owner) {
    if (!EnsureSystemClass(FileDialogClassName, FileDialogProc)) return nullptr;
    HWND window = CreateWindowExW(0, FileDialogClassName, state.title.c_str(), WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), owner, nullptr, nullptr,
                                  nullptr);
    if (!window) return nullptr;
    state.window = window;
    SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    FitToScreen(window, SHIDIF_DONEBUTTON);
    // A bar of its own covers the owner's, whose menus must not open under a modal dialog.
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = window;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    // Without the bar the dialog still works; menuBar then stays null.
    if (SHCreateMenuBar(&bar)) state.menuBar = bar.hwndMB;
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left;

    const int pad = ScaleForDpi(4);
    const int label = ScaleForDpi(46);
    const int row = ScaleForDpi(20);
    const int fieldX = pad + label;
    // At a scale of one and a width of 240, the field starts at 50 and is 186 wide, leaving the
    // same margin on both sides.
    const int fieldWidth = width - fieldX - pad;
    // The title shows in the navigation bar above.
    bool made = Child(window, u"STATIC", u"Name:", SS_LEFTNOWORDWRAP | WS_GROUP, -1, pad, ScaleForDpi(8), label, row);
    // The Name field is a combo box that takes typing, its list the folder's files.
    made = made && Child(window, u"COMBOBOX", u"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                         FileNameFieldId, fieldX, ScaleForDpi(6), fieldWidth, ScaleForDpi(140));
    made = made && Child(window, u"STATIC", u"Type:", SS_LEFTNOWORDWRAP | WS_GROUP, -1, pad, ScaleForDpi(34), label, row);
    made = made && Child(window, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, FileTypeListId, fieldX,
                         ScaleForDpi(32), fieldWidth, ScaleForDpi(140));
    made = made && Child(window, u"STATIC", u"Folder:", SS_LEFTNOWORDWRAP | WS_GROUP, -1, pad, ScaleForDpi(60), label, row);
    made = made && Child(window, u"STATIC", u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, FolderTextId, fieldX,
                         ScaleForDpi(60), fieldWidth, row);
    // The list and the buttons start as one-pixel windows at the origin; LayOutLowerPart gives
    // them their real places.
    made = made && Child(window, u"LISTBOX", u"", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, FileListId, 0, 0, 1, 1);
    made = made && Child(window, u"BUTTON", u"Done", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 0, 0, 1, 1);
    made = made && Child(window, u"BUTTON", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 0, 0, 1, 1);
    // The chain of tests skips every later control after the first failure, so one check is
    // enough. Destroying the window also destroys the children already made.
    if (!made) {
        DestroyWindow(window);
        state.window = nullptr;
        return nullptr;
    }
    HWND types = GetDlgItem(window, FileTypeListId);
    // The entries keep the order of state.filters, as the combo box is not sorted, so its
    // selection index can be used as state.filter.
    for (const FileFilter& filter : state.filters) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.display.c_str()));
    SendMessageW(types, CB_SETCURSEL, state.filter, 0);
    // With no filters there is nothing to choose, and PassesFilter lets every name through.
    if (state.filters.empty()) EnableWindow(types, FALSE);
    RefreshFileDialog(state);
    SetDlgItemTextW(window, FileNameFieldId, state.initialName.c_str());
    // Needed once by hand: the size messages so far came before the controls were made and were
    // skipped.
    LayOutLowerPart(window);
    return window;
}

void RefreshFileDialog(FileDialogState& state) {
    HWND window = state.window;
    SetDlgItemTextW(window, FolderTextId, state.folder.c_str());
    // The list box is not sorted either, so row n shows state.entries[n]. OnListChange and
    // AcceptFileDialog rely on this, so rows and entries must change together.
    state.entries = ListFolder(state.folder, state.filters, state.filter);
    HWND list = GetDlgItem(window, FileListId);
    // Drawing is off while the rows are replaced, so the list does not repaint for each one; the
    // call to InvalidateRect at the end paints the result once.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    HWND name = GetDlgItem(window, FileNameFieldId);
    // Emptying a combo box also clears its edit text, so the text is saved here and put back after
    // the fill. A name being typed thus survives a change of type.
    const std::u16string typed = TextOf(name);
    SendMessageW(name, CB_RESETCONTENT, 0, 0);
    for (const FolderEntry& entry : state.entries) {
        // The temporary label lives until SendMessageW returns, long enough for the list box to
        // copy it.
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EntryLabel(entry).c_str()));
        // The Name list leaves out folders, so its indexes do not match those of state.entries.
        if (entry.kind == FolderEntry::Kind::File) SendMessageW(name, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
    }
    SetWindowTextW(name, typed.c_str());
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void EnterFolder(FileDialogState& state, const std::u16string& folder) {
    // A folder that has vanished since it was listed leaves the dialog where it was.
    if (folder.empty() || !IsExistingFolder(folder)) return;
    state.folder = folder;
    // Must come before the refresh, which keeps the field's text. A leftover name would also win
    // over the next pick when Done is pressed.
    SetDlgItemTextW(state.window, FileNameFieldId, u"");
    RefreshFileDialog(state);
    SetFocus(GetDlgItem(state.window, FileNameFieldId));
}

}  // namespace device
