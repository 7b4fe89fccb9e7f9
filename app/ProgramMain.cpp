// The program's entry: start-up in its fixed order, the message loop, shut-down.
#include <new>

#include "app/AppWindow.h"
#include "html/EditorWindow.h"
#include "res/resource.h"

namespace {

// The window object lives in the device's local heap so that its allocation can fail like any other.
EditorWindow* NewEditorWindow(HINSTANCE instance, LPCWSTR commandLine) {
    void* memory = LocalAlloc(LPTR, sizeof(EditorWindow));
    if (!memory) return nullptr;
    return new (memory) EditorWindow(instance, commandLine);
}

void DeleteAppWindow(AppWindow* object) {
    object->~AppWindow();
    LocalFree(object);
}

}  // namespace

int ProgramMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    EditorWindow* editor = NewEditorWindow(instance, commandLine);
    if (!editor) return 0;
    AppWindow* app = editor;
    int result = 0;
    if (!app->FindRunningInstance(IDS_APP_CLASS, IDS_APP_TITLE)) {
        app->InitControlLibrary(ICC_UPDOWN_CLASS);
        app->InitShellControls();
        if (LOWORD(app->RegisterWindowClass(IDS_APP_CLASS, IDI_QUILTPAGE)) != 0 &&
            app->CreateMainWindow(IDS_APP_CLASS, IDS_APP_TITLE)) {
            app->LoadAcceleratorTable(IDR_ACCELERATORS);
            if (app->AttachMenuBar(IDR_MENU_BAR, IDB_PREVIEW_BUTTON, 1)) {
                editor->CreateContents();
                app->ShowMainWindow(showCommand);
                result = app->RunMessageLoop();
            } else {
                app->DestroyMainWindow();
            }
        }
    }
    DeleteAppWindow(app);
    return result;
}
