// A parent window with one EDIT child, input played through the device's own queue, and a clipboard.
#pragma once

#include <string>
#include <vector>

#include "platform/user/SystemClasses.h"
#include "tests/platform/user/WindowTestSupport.h"

namespace test {

// Keeps the clipboard in a plain public string, so a test can read what was copied or plant what
// will be pasted without touching a real clipboard.
class ClipboardHost : public PlaybackHost {
public:
    std::u16string ClipboardText() override { return clipboard; }
    void SetClipboardText(const std::u16string& text) override { clipboard = text; }
    std::u16string clipboard;
};

// Given to every control MakeEdit creates and matched again in Notifications, so a second control
// made by a test reports under the same number.
inline constexpr int EditId = 101;
inline constexpr DWORD DocumentStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_WANTRETURN |
                                       ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;

// One key press with its modifiers. The character travels with the key-down event, so a key that
// types something, such as backspace with '\b', must name it here.
struct Chord {
    WORD key;
    bool shift = false;
    bool control = false;
    char16_t ch = 0;  // the character the key types, 0 for none
};

// Fixture for the edit control tests. Helpers that play input end by pumping the loop, while those
// that send messages do not. Undo tests rely on the difference, because running the loop is what
// closes a program's undo step.
class EditTest : public WindowTest {
protected:
    // The order matters: the host pointers are taken before ownership moves to the device, the
    // system classes are registered before an EDIT window is created, and the record is cleared
    // last so that tests do not see the messages of creation and focus.
    void SetUp() override {
        WindowTest::SetUp();
        auto owned = std::make_unique<ClipboardHost>();
        clipboardHost = owned.get();
        host = owned.get();
        device::SetCurrentHost(std::move(owned));
        device::RegisterSystemClasses();
        parent = Top("parent", RECT{0, 0, 240, 200});
        edit = MakeEdit(DocumentStyle);
        SetFocus(edit);
        Pump();
        spy.record.clear();
    }

    HWND MakeEdit(DWORD style, RECT r = {0, 0, 240, 200}) {
        return CreateWindowExW(0, u"EDIT", u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                               HandleFromValue<HMENU>(static_cast<std::uintptr_t>(EditId)), nullptr, nullptr);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(edit, message, wParam, lParam);
    }
    void SetText(const std::u16string& text) { SetWindowTextW(edit, text.c_str()); }
    // Makes room for the terminator, then shrinks to the count returned, which leaves it out:
    // three units need a buffer of 4 and come back as 3.
    std::u16string Text() {
        std::u16string out(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
        out.resize(static_cast<std::size_t>(GetWindowTextW(edit, out.data(), static_cast<int>(out.size()))));
        return out;
    }
    void Select(DWORD start, DWORD end) { Send(EM_SETSEL, start, static_cast<LPARAM>(end)); }
    // Reads the ends through the pointers because the packed result has only 16 bits for each.
    std::pair<DWORD, DWORD> Selection() {
        DWORD start = 0, end = 0;
        Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    void Replace(const char16_t* text, bool undoable = true) {
        Send(EM_REPLACESEL, undoable ? 1 : 0, reinterpret_cast<LPARAM>(text));
    }

    // Presses and releases the chord through the host's input path, then runs the loop dry.
    void Press(const Chord& chord) {
        // Modifiers go down before the key and come up after it, so they are held for the whole
        // press.
        if (chord.control) device::DeliverRawEvent(Key(device::RawEventKind::KeyDown, VK_CONTROL));
        if (chord.shift) device::DeliverRawEvent(Key(device::RawEventKind::KeyDown, VK_SHIFT));
        device::DeliverRawEvent(Key(device::RawEventKind::KeyDown, chord.key, chord.ch));
        device::DeliverRawEvent(Key(device::RawEventKind::KeyUp, chord.key));
        if (chord.shift) device::DeliverRawEvent(Key(device::RawEventKind::KeyUp, VK_SHIFT));
        if (chord.control) device::DeliverRawEvent(Key(device::RawEventKind::KeyUp, VK_CONTROL));
        Pump();
    }
    void Type(const std::u16string& text) {
        // Delivers characters alone, with no key-down or key-up, and pumps once after the last
        // one.
        for (char16_t c : text) device::DeliverRawEvent(Key(device::RawEventKind::Char, 0, c));
        Pump();
    }
    void Stylus(device::RawEventKind kind, POINT client) {
        POINT screen = client;
        ClientToScreen(edit, &screen);
        // Qualified because this member hides the free function of the same name that builds the
        // event.
        device::DeliverRawEvent(test::Stylus(kind, screen.x, screen.y));
        Pump();
    }

    // The notification codes the parent got from the control, in order.
    std::vector<WORD> Notifications() {
        std::vector<WORD> codes;
        for (const auto& r : spy.record) {
            if (r.window == "parent" && r.message == WM_COMMAND && LOWORD(r.wParam) == EditId) {
                codes.push_back(HIWORD(r.wParam));
            }
        }
        return codes;
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
    // Not owned: the device holds the host, and this pointer only reaches its clipboard.
    ClipboardHost* clipboardHost = nullptr;
};

}  // namespace test
