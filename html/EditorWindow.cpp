/*
 * Runs the main window of the HTML editor: it fits the text control to the visible desktop, turns
 * commands into edits or file operations, and saves the document on the way out. A command id is
 * looked up in the Commands table, and the row's member function is called with that id. The
 * markup handlers end in InsertMarkup, which edits around the control's current selection. The
 * file handlers save first and then act on the document path and the control they share.
 * CreateContents has to run before commands arrive, since it makes the control and proposes the
 * path.
 */
#include "html/EditorWindow.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/AboutDialog.h"
#include "core/WideString.h"
#include "editor/RecoveryFile.h"
#include "html/FontDialog.h"
#include "html/LinkDialog.h"
#include "html/MarkupTable.h"
#include "html/TableDialog.h"
#include "res/resource.h"

namespace {

constexpr int PreviewButtonIndex = 4;
constexpr int ToolTipBufferSize = 64;

}  // namespace

// Adding a command is one row here.
const EditorWindow::CommandRow EditorWindow::Commands[] = {
    {ID_ABOUT, &EditorWindow::RunAbout},                 {ID_HEADING_1, &EditorWindow::RunFixedMarkup},
    {ID_HEADING_2, &EditorWindow::RunFixedMarkup},       {ID_HEADING_3, &EditorWindow::RunFixedMarkup},
    {ID_HEADING_4, &EditorWindow::RunFixedMarkup},       {ID_HEADING_5, &EditorWindow::RunFixedMarkup},
    {ID_HEADING_6, &EditorWindow::RunFixedMarkup},       {ID_BOLD, &EditorWindow::RunFixedMarkup},
    {ID_ITALIC, &EditorWindow::RunFixedMarkup},          {ID_PARAGRAPH, &EditorWindow::RunFixedMarkup},
    {ID_LINE_BREAK, &EditorWindow::RunFixedMarkup},      {ID_ANCHOR, &EditorWindow::RunFixedMarkup},
    {ID_UNDERLINE, &EditorWindow::RunFixedMarkup},       {ID_IMAGE, &EditorWindow::RunFixedMarkup},
    {ID_HORIZONTAL_RULE, &EditorWindow::RunFixedMarkup}, {ID_NON_BREAKING_SPACE, &EditorWindow::RunFixedMarkup},
    {ID_COMMENT, &EditorWindow::RunFixedMarkup},         {ID_PREFORMAT, &EditorWindow::RunFixedMarkup},
    {ID_CODE, &EditorWindow::RunFixedMarkup},            {ID_UNORDERED_LIST, &EditorWindow::RunFixedMarkup},
    {ID_ORDERED_LIST, &EditorWindow::RunFixedMarkup},    {ID_TABLE, &EditorWindow::RunTable},
    {ID_SPAN, &EditorWindow::RunFixedMarkup},            {ID_DIVISION, &EditorWindow::RunFixedMarkup},
    {ID_NEW_FILE, &EditorWindow::RunNew},                {ID_OPEN_FILE, &EditorWindow::RunOpen},
    {ID_SAVE_AS, &EditorWindow::RunSaveAs},              {ID_SET_FONT, &EditorWindow::RunFont},
    {ID_HTML_TEMPLATE, &EditorWindow::RunTemplate},      {ID_LINK_STATEMENT, &EditorWindow::RunLink},
    {ID_PREVIEW, &EditorWindow::RunPreview},             {ID_SAVE, &EditorWindow::RunSave},
};

// Null entries let the destructor tell the slots that own a string from those never filled.
EditorWindow::EditorWindow(HINSTANCE instance, LPCWSTR commandLine) : AppWindow(instance, commandLine) {
    documentPath[0] = 0;
    for (LPWSTR& tip : toolTips) tip = nullptr;
}

EditorWindow::~EditorWindow() {
    for (LPWSTR& tip : toolTips) {
        if (tip) LocalFree(tip);
        tip = nullptr;
    }
}

// AutoSave gets no owner window here, and the recovery copy is tried only when it fails.
// KeepRecoveryCopy also returns true for an empty control, so the message appears only when there
// was text and both ways of keeping it failed.
void EditorWindow::OnDestroy() {
    // What cannot be saved where it belongs is kept where it can be found again.
    if (!AutoSave(nullptr) && !KeepRecoveryCopy(textControl, documentPath))
        OutputDebugStringW(u"quiltpage: the document could not be saved, nor kept in a recovery file\n");
    editorFont.SaveToSettings();
}

LPCWSTR EditorWindow::GetTitle() {
    LPCWSTR title = nullptr;
    // With a buffer size of 0, LoadStringW copies nothing and stores a read-only pointer to the
    // resource string itself, hence the cast. The caller has nothing to free.
    if (LoadStringW(instance, IDS_APP_TITLE, reinterpret_cast<LPWSTR>(&title), 0) <= 0 || !title) return u"";
    return title;
}

void EditorWindow::UpdateLayout() {
    // Activation can arrive while the window is still being created: nothing to fit yet.
    if (!window) return;
    SIPINFO info{};
    info.cbSize = sizeof(info);
    // Without panel information the window keeps its place; only the control is refitted.
    if (SystemParametersInfoW(SPI_GETSIPINFO, 0, &info, 0)) {
        const RECT& desktop = info.rcVisibleDesktop;
        // With the input panel up, the window fills the whole visible desktop area; with it down,
        // the menu bar's height is left free. For a visible area from 0 to 320 and a bar 26 high,
        // the window is 294 high.
        const int reduction = (info.fdwFlags & SIPF_ON) ? 0 : MenuBarHeight();
        MoveWindow(window, desktop.left, desktop.top, desktop.right - desktop.left,
                   desktop.bottom - desktop.top - reduction, TRUE);
    }
    RECT client{};
    GetClientRect(window, &client);
    MoveWindow(textControl.Handle(), client.left, client.top, client.right - client.left, client.bottom - client.top,
               TRUE);
}

int EditorWindow::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyMainWindow();
        return 0;
    }
    return 1;
}

LRESULT EditorWindow::OnNotify(HWND, WPARAM, LPARAM) { return 0; }

void EditorWindow::OnMenuBarCreated() {
    WCHAR text[ToolTipBufferSize] = {};
    LoadStringW(instance, IDS_PREVIEW_TOOLTIP, text, ToolTipBufferSize);
    const size_t length = std::char_traits<WCHAR>::length(text);
    // The text is copied to the heap because the local buffer ends with this call, while toolTips
    // keeps the pointer until the destructor frees it. If the allocation fails, the slot stays
    // null.
    auto* copy = static_cast<LPWSTR>(LocalAlloc(LPTR, (length + 1) * sizeof(WCHAR)));
    if (copy) {
        std::memcpy(copy, text, (length + 1) * sizeof(WCHAR));
        toolTips[PreviewButtonIndex] = copy;
    }
    SendMessageW(menuBar, TB_SETTOOLTIPS, ToolTipCount, reinterpret_cast<LPARAM>(toolTips));
}

const EditorWindow::CommandRow* EditorWindow::FindCommand(int id) {
    // The row is found by its offset into the span of ids the table covers, built from the table once.
    struct Index {
        int first = INT_MAX;
        std::vector<const CommandRow*> rows;
    };
    // Ids inside the span that no row uses stay null, and if two rows shared an id the later one
    // would win. The vector has one slot for each id between the lowest and the highest, so widely
    // spread ids make it larger.
    static const Index index = [] {
        Index built;
        int last = 0;
        for (const CommandRow& row : Commands) {
            built.first = std::min<int>(built.first, row.id);
            last = std::max<int>(last, row.id);
        }
        built.rows.assign(static_cast<size_t>(last - built.first + 1), nullptr);
        for (const CommandRow& row : Commands) built.rows[static_cast<size_t>(row.id - built.first)] = &row;
        return built;
    }();
    // One comparison checks both ends of the range. If the lowest id were 100, id 103 would give
    // slot 3, while 99 would give -1, which wraps to 4294967295 as unsigned and fails the size
    // test.
    const auto offset = static_cast<size_t>(static_cast<unsigned>(id - index.first));
    return offset < index.rows.size() ? index.rows[offset] : nullptr;
}

int EditorWindow::OnCommand(HWND target, int id, HWND control, int code) {
    // Menus and accelerators send commands without a control; what names a control is one of its
    // notifications (the text control's come with every change), none of which this window acts on.
    if (control != nullptr) return 0;
    // The row's id is passed on because one handler serves many rows: RunFixedMarkup uses it to
    // find its texts. Ids without a row go to the base class.
    if (const CommandRow* row = FindCommand(id)) {
        (this->*row->action)(target, row->id);
        return 1;
    }
    return AppWindow::OnCommand(target, id, control, code);
}

bool EditorWindow::CreateContents() {
    // The font has to be loaded before the control is given its handle below.
    editorFont.LoadFromSettings(window);
    RECT client{};
    GetClientRect(window, &client);
    if (textControl.Create(window, instance, client, EditorControl::MainStyle)) {
        textControl.SetFont(editorFont.GetFont(), false);
        const int tabStops[1] = {TabStopDistance};
        textControl.SetTabStops(1, tabStops);
        textControl.Focus();
    }
    MakeDefaultPath(documentPath);
    return true;
}

// Puts markup around or beside the selection without replacing the selected text. A null opening
// inserts only the closing text, at the selection's end; a null closing inserts only the opening
// text, at its start. With both, the caret finishes between the text and the closing part, ready
// for more typing.
void EditorWindow::InsertMarkup(LPCWSTR opening, LPCWSTR closing) {
    const Selection selection = textControl.GetSelection();
    const DWORD s = selection.start;
    const DWORD e = selection.end;
    if (!opening) {
        // ReplaceSelection would overwrite whatever is selected, so the selection is first
        // collapsed to the insertion point.
        if (s != e) textControl.SetSelection(e, e);
        textControl.ReplaceSelection(closing, true);
        return;
    }
    if (!closing) {
        if (s != e) textControl.SetSelection(s, s);
        textControl.ReplaceSelection(opening, true);
        return;
    }
    const DWORD length = static_cast<DWORD>(std::char_traits<WCHAR>::length(opening));
    if (s == e) {
        textControl.ReplaceSelection(opening, true);
        textControl.ReplaceSelection(closing, true);
    } else {
        textControl.SetSelection(s, s);
        textControl.ReplaceSelection(opening, true);
        // The opening text has pushed the selection's end along by its length. For a selection
        // from 4 to 9 and an opening of 3 characters, the closing text goes in at 12, and the
        // caret returns there afterwards.
        textControl.SetSelection(e + length, e + length);
        textControl.ReplaceSelection(closing, true);
    }
    textControl.SetSelection(e + length, e + length);
}

void EditorWindow::RunFixedMarkup(HWND, WORD id) {
    if (const MarkupRow* row = FindFixedMarkup(id)) InsertMarkup(row->opening, row->closing);
}

void EditorWindow::RunTemplate(HWND, WORD) {
    WideString opening;
    opening.LoadFromResource(instance, IDS_HTML_TEMPLATE, TemplateMaxChars);
    // Without the template text there is nothing to wrap the selection in.
    if (!opening.Buffer()) return;
    InsertMarkup(opening.Buffer(), TemplateClosing);
    // InsertMarkup reads the buffer directly, so it is released only after the insertion.
    opening.Release();
}

void EditorWindow::RunAbout(HWND, WORD) {
    AboutDialog about(IDD_ABOUT, instance);
    about.RunModal(window);
}

void EditorWindow::RunTable(HWND, WORD) {
    TableDialog table(IDD_TABLE, instance);
    // The null closing puts the table before any selected text, which stays as it is. The markup
    // belongs to the dialog object, so it has to be used before this function returns.
    if (table.RunModal(window) != 0 && table.markup.Length() > 0) InsertMarkup(table.markup.Buffer(), nullptr);
}

void EditorWindow::RunLink(HWND, WORD) {
    LinkDialog link(instance);
    if (link.RunModal(window) == 1) InsertMarkup(link.statement, nullptr);
}

void EditorWindow::RunFont(HWND, WORD) {
    FontDialog dialog(instance);
    // The dialog works on the window's own font through this pointer; the control takes the new
    // handle only when the dialog returns 1.
    dialog.font = &editorFont;
    if (dialog.RunModal(window) == 1) textControl.SetFont(editorFont.GetFont(), true);
}

void EditorWindow::RunNew(HWND owner, WORD) {
    // The save comes first, while the control and the path still belong to the old document.
    AutoSave(owner);
    NewDocument();
}

void EditorWindow::RunOpen(HWND owner, WORD) {
    AutoSave(owner);
    OpenDocument();
}

// Writes even an unchanged document, unlike the default, which skips one without changes.
void EditorWindow::RunSave(HWND owner, WORD) { AutoSave(owner, SaveWhen::Always); }

void EditorWindow::RunSaveAs(HWND, WORD) { SaveDocumentAs(); }

void EditorWindow::RunPreview(HWND owner, WORD) {
    // The browser needs the file: an unchanged document is written only when it is not on disk.
    AutoSave(owner, FileExists(documentPath) ? SaveWhen::Changed : SaveWhen::Always);
    PreviewDocument(owner);
}
