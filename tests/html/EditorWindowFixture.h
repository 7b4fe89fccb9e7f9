// A main window with its contents (font, text control, default path) in a private home, as the
// entry point builds it but without a menu bar or message loop of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "html/EditorWindow.h"
#include "res/resource.h"
#include "support/ProgramDevice.h"

namespace test {

constexpr UINT ClassNameString = IDS_APP_CLASS;
constexpr UINT TitleString = IDS_APP_TITLE;
constexpr UINT ProgramIcon = IDI_QUILTPAGE;

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    void Start() {
        CurrentWindow = nullptr;
        editor = new EditorWindow(device.instance, u"");
        ASSERT_NE(LOWORD(editor->RegisterWindowClass(ClassNameString, ProgramIcon)), 0);
        ASSERT_TRUE(editor->CreateMainWindow(ClassNameString, TitleString));
        device.Ignore(editor->Window());
        editor->CreateContents();
        ASSERT_NE(editor->TextControl().Handle(), nullptr);
    }
    // Destroying the window runs the exit path: the silent save and the font setting.
    void Stop() {
        if (!editor) return;
        if (IsWindow(editor->Window())) DestroyWindow(editor->Window());
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        delete editor;
        editor = nullptr;
        UnregisterClassW(u"QUILTPAGE", device.instance);
        CurrentWindow = nullptr;
    }

    void Command(int id) { SendMessageW(editor->Window(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // As if typed: the document counts as changed.
    void SetText(const std::u16string& text) {
        SetWindowTextW(editor->TextControl().Handle(), text.c_str());
        editor->TextControl().SetModified(true);
    }
    std::u16string Text() {
        const int length = editor->TextControl().TextLength();
        std::u16string text(static_cast<size_t>(length) + 1, u'\0');
        GetWindowTextW(editor->TextControl().Handle(), text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        return text;
    }
    std::u16string Path() const { return editor->DocumentPath(); }
    std::u16string InDocuments(const char* name) const { return DevicePath(home.Documents() / name); }

    ScratchHome home;
    ProgramDevice device;
    EditorWindow* editor = nullptr;
};

}  // namespace test
