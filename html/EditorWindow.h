// The main window: the document, its font and text control, the menu bar's tooltips and the
// command table.
#pragma once

#include "app/AppWindow.h"
#include "core/EditorFont.h"
#include "editor/EditorControl.h"

class EditorWindow : public AppWindow {
public:
    static constexpr int ToolTipCount = 5;
    static constexpr int TabStopDistance = 20;

    EditorWindow(HINSTANCE instance, LPCWSTR commandLine);
    ~EditorWindow() override;

    void OnDestroy() override;
    LPCWSTR GetTitle() override;
    void UpdateLayout() override;
    int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam) override;
    void OnMenuBarCreated() override;
    int OnCommand(HWND window, int id, HWND control, int code) override;

    bool CreateContents();
    void InsertMarkup(LPCWSTR opening, LPCWSTR closing);

    // File commands.
    enum class SaveWhen { Changed, Always };
    // The silent save: a document with text is written when it changed (or always); false when
    // writing failed, which the user was told about.
    bool AutoSave(HWND owner, SaveWhen when = SaveWhen::Changed);
    // Writes the document to its path; the first save of a never-named document takes the next free
    // default name when its own was taken meanwhile.
    bool WriteDocument();
    void NewDocument();
    void OpenDocument();
    void SaveDocumentAs();
    void PreviewDocument(HWND owner);
    void MakeDefaultPath(LPWSTR path);
    static bool FileExists(LPCWSTR path);

    LPCWSTR DocumentPath() const { return documentPath; }
    EditorControl& TextControl() { return textControl; }
    EditorFont& Font() { return editorFont; }
    LPWSTR const* ToolTips() const { return toolTips; }

    // One row of the command table: its id and what it does.
    struct CommandRow {
        WORD id;
        void (EditorWindow::*action)(HWND owner, WORD id);
    };

private:
    void RunFixedMarkup(HWND owner, WORD id);
    void RunTemplate(HWND owner, WORD id);
    void RunAbout(HWND owner, WORD id);
    void RunTable(HWND owner, WORD id);
    void RunLink(HWND owner, WORD id);
    void RunFont(HWND owner, WORD id);
    void RunNew(HWND owner, WORD id);
    void RunOpen(HWND owner, WORD id);
    void RunSave(HWND owner, WORD id);
    void RunSaveAs(HWND owner, WORD id);
    void RunPreview(HWND owner, WORD id);
    static const CommandRow Commands[];
    static const CommandRow* FindCommand(int id);

    LPWSTR toolTips[ToolTipCount];
    WCHAR documentPath[MAX_PATH];
    bool documentNamed = false;  // the path was chosen or written, not only proposed by MakeDefaultPath
    EditorFont editorFont;
    EditorControl textControl;
};
