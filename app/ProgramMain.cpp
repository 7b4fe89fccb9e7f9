// The program's entry: start-up in its fixed order, the message loop, shut-down.
#include <new>

#include "app/AppWindow.h"
#include "html/EditorWindow.h"

namespace {

constexpr UINT ClassNameString = 3;
constexpr UINT TitleString = 1;
constexpr UINT ProgramIcon = 1;
constexpr UINT AcceleratorTable = 3;
constexpr UINT MenuBarResource = 102;
constexpr UINT MenuBarBitmap = 104;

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
    if (!app->FindRunningInstance(ClassNameString, TitleString)) {
        app->InitControlLibrary(ICC_UPDOWN_CLASS);
        app->InitShellControls();
        if (LOWORD(app->RegisterWindowClass(ClassNameString, ProgramIcon)) != 0 &&
            app->CreateMainWindow(ClassNameString, TitleString)) {
            app->LoadAcceleratorTable(AcceleratorTable);
            if (app->AttachMenuBar(MenuBarResource, MenuBarBitmap, 1)) {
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
