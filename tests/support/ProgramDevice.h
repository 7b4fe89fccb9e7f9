// The device set up for a program test: system classes, the program's resources, a plain parent
// window, and an answerer for modal boxes, since no person is there to press a button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/host/Host.h"
#include "platform/kernel/FaultInjection.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/SystemClasses.h"

namespace test {

// A host with no input: the device only ever waits on it while a modal loop is idle.
class QuietHost : public device::Host {
public:
    void WaitForEvents(int, std::vector<device::RawEvent>&) override {}
    void Present(const device::Framebuffer&) override {}
    std::u16string ClipboardText() override { return clipboard; }
    void SetClipboardText(const std::u16string& text) override { clipboard = text; }
    void Raise() override {}
    bool IsHeadless() const override { return true; }

private:
    std::u16string clipboard;
};

// What a modal box showed: its caption and the texts of its controls.
struct ShownBox {
    std::u16string caption;
    std::vector<std::u16string> texts;

    bool Shows(const std::u16string& text) const {
        for (const auto& t : texts) {
            if (t == text) return true;
        }
        return false;
    }
};

inline std::u16string TextOf(HWND window) {
    WCHAR text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

class ProgramDevice {
public:
    ProgramDevice() {
        static bool started = false;
        if (!started) {
            device::SetCurrentHost(std::make_unique<QuietHost>());
            device::RegisterSystemClasses();
            started = true;
        }
        instance = RegisterResourceModule(ProgramResourceData());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = u"ProgramTestParent";
        RegisterClassW(&windowClass);
        parent = CreateWindowExW(0, u"ProgramTestParent", u"Test", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                 instance, nullptr);
        device::AddIdleHook([this] { AnswerModalBox(); });
    }
    ~ProgramDevice() {
        device::ClearIdleHooks();
        device::ResetFaultInjection();
        if (IsWindow(parent)) DestroyWindow(parent);
    }
    ProgramDevice(const ProgramDevice&) = delete;
    ProgramDevice& operator=(const ProgramDevice&) = delete;

    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    // The command id each modal box is answered with (IDOK unless a test says otherwise).
    int answer = IDOK;
    std::vector<ShownBox> boxes;

private:
    void AnswerModalBox() {
        HWND box = GetActiveWindow();
        if (!box || box == parent) return;
        ShownBox shown{TextOf(box), {}};
        EnumChildWindows(
            box,
            [](HWND child, LPARAM list) -> BOOL {
                reinterpret_cast<std::vector<std::u16string>*>(list)->push_back(TextOf(child));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown.texts));
        boxes.push_back(shown);
        PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }
};

}  // namespace test
