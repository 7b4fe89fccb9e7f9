// The multi-line text control that holds the document, and the operations the editor performs on it.
#pragma once

#include "platform/api/platform.h"

struct Selection {
    DWORD start;
    DWORD end;
};

class EditorControl {
public:
    static constexpr int ControlId = 101;
    static constexpr DWORD MainStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_WANTRETURN |
                                       ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;

    EditorControl();
    EditorControl(const EditorControl&) = delete;
    EditorControl& operator=(const EditorControl&) = delete;
    virtual ~EditorControl();

    bool Create(HWND parent, HINSTANCE instance, const RECT& area, DWORD style);
    HWND Handle() const { return textControl; }

    void Clear();
    void Focus();
    Selection GetSelection();
    void SetSelection(DWORD start, DWORD end);
    void ReplaceSelection(LPCWSTR text, bool undoable);
    int TextLength();
    int LineCount();
    int LineStart(int line);
    int LineLength(int index);
    // The caller writes the buffer's capacity into its first 16-bit word; no terminator is written.
    int CopyLine(int line, LPWSTR buffer);
    // Copies count characters from start and a terminator; for lines too long for CopyLine's word.
    int CopyText(int start, int count, LPWSTR buffer);
    void SetFont(HFONT font, bool redraw);
    void SetTabStops(int count, const int* distances);
    void SetRedraw(bool on);
    // Changed since the text was set, loaded or saved (undo back to that point clears it again).
    bool IsModified();
    void SetModified(bool modified);

private:
    HWND inputPanelPreference;
    HWND textControl;
};
