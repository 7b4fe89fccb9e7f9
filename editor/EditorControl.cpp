/*
 * Wraps a system edit control, turning each method into a window message or call on its handle.
 * Create must succeed before the other methods are of use. The control itself holds the text,
 * selection and modified flag; this class keeps only window handles, which it destroys at the end.
 */
#include "editor/EditorControl.h"

namespace {

// Destroying a parent window destroys its children too, so a handle kept here may already be dead
// when the destructor runs.
void DestroyIfAlive(HWND window) {
    if (window && IsWindow(window)) DestroyWindow(window);
}

}  // namespace

EditorControl::EditorControl() : inputPanelPreference(nullptr), textControl(nullptr) {}

EditorControl::~EditorControl() {
    DestroyIfAlive(textControl);
    DestroyIfAlive(inputPanelPreference);
}

bool EditorControl::Create(HWND parent, HINSTANCE instance, const RECT& area, DWORD style) {
    // The area gives edges while the call wants a size, hence the subtractions. For a child window
    // the menu argument carries the control id.
    textControl = CreateWindowExW(0, u"EDIT", u"", style, area.left, area.top, area.right - area.left,
                                  area.bottom - area.top, parent, HandleFromValue<HMENU>(ControlId), instance,
                                  nullptr);
    if (!textControl) return false;
    // Only a visible control gets this companion window. Its creation does not affect the result,
    // which depends on the edit control alone.
    if (style & WS_VISIBLE) {
        inputPanelPreference = CreateWindowExW(0, WC_SIPPREF, u"", WS_CHILD, 0, 0, 5, 5, parent, nullptr, instance,
                                               nullptr);
    }
    return true;
}

void EditorControl::Clear() { SetWindowTextW(textControl, u""); }

void EditorControl::Focus() { SetFocus(textControl); }

Selection EditorControl::GetSelection() {
    Selection selection{0, 0};
    // The positions come back through the pointers because the message's return value has just 16
    // bits for each, too few for long texts.
    SendMessageW(textControl, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
                 reinterpret_cast<LPARAM>(&selection.end));
    return selection;
}

void EditorControl::SetSelection(DWORD start, DWORD end) { SendMessageW(textControl, EM_SETSEL, start, end); }

void EditorControl::ReplaceSelection(LPCWSTR text, bool undoable) {
    SendMessageW(textControl, EM_REPLACESEL, undoable ? 1 : 0, reinterpret_cast<LPARAM>(text));
}

int EditorControl::TextLength() { return GetWindowTextLengthW(textControl); }

int EditorControl::LineCount() { return static_cast<int>(SendMessageW(textControl, EM_GETLINECOUNT, 0, 0)); }

int EditorControl::LineStart(int line) {
    return static_cast<int>(SendMessageW(textControl, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

// Takes a character position, not a line number: pass the result of LineStart to measure a given
// line.
int EditorControl::LineLength(int index) {
    return static_cast<int>(SendMessageW(textControl, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
}

// The message reads the buffer's capacity from its first character, so the caller must store it
// there beforehand. The copied line gets no terminating null.
int EditorControl::CopyLine(int line, LPWSTR buffer) {
    return static_cast<int>(
        SendMessageW(textControl, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

int EditorControl::CopyText(int start, int count, LPWSTR buffer) {
    // The range ends before its second position: start 10 and count 5 ask for characters 10 to 14.
    TEXTRANGEW range{start, start + count, buffer};
    return static_cast<int>(SendMessageW(textControl, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
}

void EditorControl::SetFont(HFONT font, bool redraw) {
    SendMessageW(textControl, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
}

void EditorControl::SetTabStops(int count, const int* distances) {
    SendMessageW(textControl, EM_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(distances));
}

void EditorControl::SetRedraw(bool on) { SendMessageW(textControl, WM_SETREDRAW, on ? 1 : 0, 0); }

bool EditorControl::IsModified() { return SendMessageW(textControl, EM_GETMODIFY, 0, 0) != 0; }

void EditorControl::SetModified(bool modified) { SendMessageW(textControl, EM_SETMODIFY, modified ? 1 : 0, 0); }
