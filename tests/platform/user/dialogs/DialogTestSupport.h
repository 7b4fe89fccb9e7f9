// A clean window system for each dialog test, a host that never blocks, and a builder of
// in-memory dialog templates in the classic format.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/host/Host.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/Window.h"

namespace test {

// Nothing ever arrives; a loop left waiting gets Quit, so a test that fails to end a dialog
// ends instead of hanging.
class IdleHost : public device::Host {
public:
    void WaitForEvents(const device::WaitRequest&, std::vector<device::RawEvent>& events) override {
        if (++waits > 1000) events.push_back(device::RawEvent{});
    }
    void Present(const device::Framebuffer&) override {}
    std::u16string ClipboardText() override { return {}; }
    void SetClipboardText(const std::u16string&) override {}
    void Raise() override {}
    bool IsHeadless() const override { return true; }
    int waits = 0;
};

class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, short cx, short cy, const std::u16string& title = u"",
                    const std::u16string& face = u"Tahoma", WORD points = 8) {
        if (!face.empty()) style |= DS_SETFONT;
        Dword(style);
        Dword(0);
        countAt = bytes.size();
        Word(0);
        Short(0);
        Short(0);
        Short(cx);
        Short(cy);
        Word(0);  // no menu
        Word(0);  // the dialog class
        String(title);
        if (style & DS_SETFONT) {
            Word(points);
            String(face);
        }
    }

    // classAtom: 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box.
    TemplateBuilder& Item(WORD classAtom, const std::u16string& text, WORD id, DWORD style, short x, short y,
                          short cx, short cy) {
        BeginItem(style, x, y, cx, cy, id);
        Word(0xFFFF);
        Word(classAtom);
        String(text);
        Word(0);
        return Counted();
    }
    TemplateBuilder& NamedItem(const std::u16string& className, const std::u16string& text, WORD id, DWORD style,
                               short x, short y, short cx, short cy) {
        BeginItem(style, x, y, cx, cy, id);
        String(className);
        String(text);
        Word(0);
        return Counted();
    }
    TemplateBuilder& IconItem(WORD iconId, WORD id, short x, short y) {
        BeginItem(WS_CHILD | WS_VISIBLE | SS_ICON, x, y, 20, 20, id);
        Word(0xFFFF);
        Word(0x82);
        Word(0xFFFF);
        Word(iconId);
        Word(0);
        return Counted();
    }

    // Aligned storage, as resources are.
    const void* Data() {
        storage.assign((bytes.size() + 3) / 4, 0);
        std::memcpy(storage.data(), bytes.data(), bytes.size());
        return storage.data();
    }
    std::size_t Size() const { return bytes.size(); }

private:
    void BeginItem(DWORD style, short x, short y, short cx, short cy, WORD id) {
        while (bytes.size() % 4) bytes.push_back(0);
        Dword(style);
        Dword(0);
        Short(x);
        Short(y);
        Short(cx);
        Short(cy);
        Word(id);
    }
    TemplateBuilder& Counted() {
        WORD count = 0;
        std::memcpy(&count, bytes.data() + countAt, 2);
        ++count;
        std::memcpy(bytes.data() + countAt, &count, 2);
        return *this;
    }
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Short(short s) { Word(static_cast<WORD>(s)); }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void String(const std::u16string& s) {
        for (char16_t c : s) Word(c);
        Word(0);
    }

    std::vector<BYTE> bytes;
    std::vector<DWORD> storage;
    std::size_t countAt = 0;
};

constexpr WORD ButtonAtom = 0x80;
constexpr WORD StaticAtom = 0x82;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

// Each test starts with no windows, an empty queue and a plain owner window.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh host each time: other tests of the same binary install hosts of their own.
        device::SetCurrentHost(std::make_unique<IdleHost>());
        device::ResetWindowSystem();
        device::ClearIdleHooks();
        device::RegisterSystemClasses();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"DialogTestOwner";
        RegisterClassW(&windowClass);
        owner = CreateWindowExW(0, u"DialogTestOwner", u"Owner", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr,
                                nullptr, nullptr);
    }
    void TearDown() override {
        device::ClearIdleHooks();
        device::ResetWindowSystem();
    }

    // Runs `action` the first time the modal loop is idle.
    void WhenIdle(std::function<void()> action) {
        auto pending = std::make_shared<std::function<void()>>(std::move(action));
        device::AddIdleHook([pending] {
            if (*pending) {
                auto run = std::move(*pending);
                *pending = nullptr;
                run();
            }
        });
    }

    // Handles what is queued, offering each message to the dialog first.
    static void Pump(HWND dialog) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }

    HWND owner = nullptr;
};

inline std::u16string TextOf(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

inline RECT ClientRectIn(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

}  // namespace test
