// A parent window that records the notifications of its controls, and input as a person gives it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/user/HostInput.h"
#include "support/ProgramDevice.h"

namespace test {

// Gives control tests a parent window, a record of what its controls report, and simulated input.
// SetUp registers a window class whose procedure appends each control's WM_COMMAND to one static
// list, and creates the parent. Tests make children with Create and drive them through Raw, Tap,
// TypeText and Key, which deliver a raw device event and then empty the message queue, so its
// effects can be checked on return. CodesFrom then reads back the codes that one control sent, in
// order of arrival.
struct Notification {
    int id;
    WORD code;
    bool operator==(const Notification&) const = default;
};

// The list is a function static, so it outlives a single test and has to be emptied in SetUp.
inline std::vector<Notification>& Notifications() {
    static std::vector<Notification> list;
    return list;
}

inline LRESULT SpyParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A control puts its window handle in lParam. Menus and accelerators leave it zero, so the
    // test keeps them out of the list.
    if (message == WM_COMMAND && lParam != 0) Notifications().push_back({LOWORD(wParam), HIWORD(wParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = SpyParentProc;
        windowClass.hInstance = device.instance;
        windowClass.lpszClassName = u"ControlSpyParent";
        RegisterClassW(&windowClass);
        parent = CreateWindowExW(0, u"ControlSpyParent", u"Spy", WS_VISIBLE | WS_POPUP, 0, 0, 240, 320, nullptr,
                                 nullptr, device.instance, nullptr);
        ASSERT_NE(parent, nullptr);
        SetActiveWindow(parent);
        // Cleared last, so that nothing sent while the parent was created or activated counts as a
        // test's result.
        Notifications().clear();
    }
    void TearDown() override {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists. A test may already have destroyed the parent.
        if (IsWindow(parent)) DestroyWindow(parent);
        UnregisterClassW(u"ControlSpyParent", device.instance);
    }

    HWND Create(LPCWSTR className, DWORD style, int id, int x = 10, int y = 10, int width = 120, int height = 100) {
        return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), device.instance, nullptr);
    }

    // Handles everything queued, as the message loop would, without waiting.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    static void Raw(device::RawEventKind kind, int x = 0, int y = 0, WORD key = 0, char16_t ch = 0) {
        device::RawEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.key = key;
        event.ch = ch;
        device::DeliverRawEvent(event);
        Pump();
    }
    // Takes screen coordinates, so a point in a control's client area must go through
    // ClientToScreen first.
    static void Tap(POINT screen) {
        Raw(device::RawEventKind::StylusDown, screen.x, screen.y);
        Raw(device::RawEventKind::StylusUp, screen.x, screen.y);
    }
    static void TypeText(const std::u16string& text) {
        for (char16_t ch : text) Raw(device::RawEventKind::Char, 0, 0, 0, ch);
    }
    static void Key(WORD key) {
        Raw(device::RawEventKind::KeyDown, 0, 0, key);
        Raw(device::RawEventKind::KeyUp, 0, 0, key);
    }

    static std::vector<WORD> CodesFrom(int id) {
        std::vector<WORD> codes;
        for (const Notification& n : Notifications()) {
            if (n.id == id) codes.push_back(n.code);
        }
        return codes;
    }

    ProgramDevice device;
    HWND parent = nullptr;
};

inline LRESULT AddItem(HWND control, UINT message, const char16_t* text) {
    return SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace test
