// A message spy, a host that plays back raw input, and a fixture that gives each test a clean window system.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/host/Host.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/HostInput.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/Window.h"

namespace test {

// Plays back batches of raw events, one batch for each time the loop waits. With no batch left
// but a timer to wait for, its clock moves on to the timer; otherwise it runs dry with a Quit
// event, so a loop that waits for input a test did not give ends instead of hanging.
class PlaybackHost : public device::Host {
public:
    void WaitForEvents(const device::WaitRequest& request, std::vector<device::RawEvent>& events) override {
        ++waits;
        lastTimeout = request.timeoutMs;
        lastReadable = request.readable;
        if (batches.empty() && request.timeoutMs >= 0 && ++timerSleeps <= MaxTimerSleeps) {
            now += static_cast<std::uint64_t>(request.timeoutMs);
            return;
        }
        if (batches.empty()) {
            ranDry = true;
            events.push_back(device::RawEvent{});
            return;
        }
        for (const auto& e : batches.front()) events.push_back(e);
        batches.pop_front();
    }
    std::uint64_t NowMs() const override { return now; }
    void Present(const device::Framebuffer&) override { ++presents; }
    std::u16string ClipboardText() override { return {}; }
    void SetClipboardText(const std::u16string&) override {}
    void Raise() override {}
    bool IsHeadless() const override { return true; }

    std::deque<std::vector<device::RawEvent>> batches;
    int waits = 0;
    int presents = 0;
    int lastTimeout = 0;
    std::vector<int> lastReadable;
    bool ranDry = false;
    std::uint64_t now = 1000;  // the host's clock, which tests move
    static constexpr int MaxTimerSleeps = 1000;
    int timerSleeps = 0;
};

inline device::RawEvent Key(device::RawEventKind kind, WORD key, char16_t ch = 0) {
    device::RawEvent e;
    e.kind = kind;
    e.key = key;
    e.ch = ch;
    return e;
}
inline device::RawEvent Stylus(device::RawEventKind kind, int x, int y) {
    device::RawEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}
inline device::RawEvent Raw(device::RawEventKind kind) {
    device::RawEvent e;
    e.kind = kind;
    return e;
}

struct Recorded {
    std::string window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One expected entry. Handle-valued parameters name the window they must be ("" for none).
enum Flags : unsigned {
    Exact = 0,
    Optional = 1,    // may be missing from the record
    AnyWParam = 2,
    AnyLParam = 4,
    AnyParams = AnyWParam | AnyLParam,
    WParamIsWindow = 8,   // wParam is the handle of `other`
    LParamIsWindow = 16,  // lParam is the handle of `other`
};
struct Expected {
    const char* window;
    UINT message;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    unsigned flags = Exact;
    const char* other = "";
};

// Every spy window records what reaches its procedure, under the name given as its creation parameter.
class Spy {
public:
    static Spy& Current() { return *current; }

    Spy() { current = this; }
    ~Spy() { current = nullptr; }

    // Messages not worth recording in sequences; tests that care about them take them out of this set.
    std::set<UINT> ignored{WM_PAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGED, WM_GETTEXT, WM_GETTEXTLENGTH,
                           WM_SETCURSOR, WM_CTLCOLORSTATIC};
    std::vector<Recorded> record;
    std::map<HWND, std::string> names;
    // Per-window handlers that run before the default procedure; returning true means handled (result 0).
    std::map<std::string, std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>> handlers;

    std::string NameOf(HWND window) const {
        if (window == nullptr) return "";
        auto it = names.find(window);
        return it == names.end() ? "?" : it->second;
    }
    HWND HandleOf(const std::string& name) const {
        for (const auto& [handle, n] : names) {
            if (n == name) return handle;
        }
        return nullptr;
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Spy& spy = Current();
        if (message == WM_CREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            spy.names[window] = static_cast<const char*>(create->lpCreateParams);
        }
        std::string name = spy.NameOf(window);
        if (!spy.ignored.count(message)) spy.record.push_back({name, message, wParam, lParam});
        if (auto it = spy.handlers.find(name); it != spy.handlers.end()) {
            LRESULT result = 0;
            if (it->second(window, message, wParam, lParam, result)) return result;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Compares the record with the expected sequence the way a reader would check it by hand:
    // in order, optional entries skippable; returns the first difference, empty when they agree.
    std::string Mismatch(const std::vector<Expected>& expected) const {
        std::size_t r = 0;
        for (std::size_t e = 0; e < expected.size(); ++e) {
            const Expected& want = expected[e];
            if (r < record.size() && Matches(want, record[r])) {
                ++r;
                continue;
            }
            if (want.flags & Optional) continue;
            return "entry " + std::to_string(e) + ": expected " + want.window + " " + std::to_string(want.message) +
                   (r < record.size() ? ", got " + Describe(record[r]) : ", got the end") + "\n" + Dump();
        }
        if (r < record.size()) return "unexpected " + Describe(record[r]) + "\n" + Dump();
        return {};
    }

    std::vector<UINT> MessagesOf(const std::string& window) const {
        std::vector<UINT> out;
        for (const auto& r : record) {
            if (r.window == window) out.push_back(r.message);
        }
        return out;
    }

    std::string Dump() const {
        std::string out = "record:\n";
        for (const auto& r : record) out += "  " + Describe(r) + "\n";
        return out;
    }

private:
    bool Matches(const Expected& want, const Recorded& got) const {
        if (got.window != want.window || got.message != want.message) return false;
        if (want.flags & WParamIsWindow) {
            if (got.wParam != HandleValue(HandleOf(want.other))) return false;
        } else if (!(want.flags & AnyWParam) && got.wParam != want.wParam) {
            return false;
        }
        if (want.flags & LParamIsWindow) {
            if (got.lParam != static_cast<LPARAM>(HandleValue(HandleOf(want.other)))) return false;
        } else if (!(want.flags & AnyLParam) && got.lParam != want.lParam) {
            return false;
        }
        return true;
    }
    static std::string Describe(const Recorded& r) {
        return r.window + " msg=" + std::to_string(r.message) + " w=" + std::to_string(r.wParam) +
               " l=" + std::to_string(r.lParam);
    }

    static inline Spy* current = nullptr;
};

inline constexpr WCHAR SpyClass[] = u"SpyWindow";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        device::Options() = device::DeviceOptions{};
        auto owned = std::make_unique<PlaybackHost>();
        host = owned.get();
        device::SetCurrentHost(std::move(owned));
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Spy::Procedure;
        windowClass.lpszClassName = SpyClass;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }
    void TearDown() override {
        device::ClearIdleHooks();
        device::ResetWindowSystem();
    }

    HWND Top(const char* name, RECT r = {0, 0, 100, 100}, DWORD style = WS_VISIBLE, HWND owner = nullptr,
             DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, SpyClass, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               owner, nullptr, nullptr, const_cast<char*>(name));
    }
    HWND Child(const char* name, HWND parent, int id, RECT r = {0, 0, 50, 50}, DWORD style = WS_VISIBLE) {
        return CreateWindowExW(0, SpyClass, u"", WS_CHILD | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, HandleFromValue<HMENU>(static_cast<std::uintptr_t>(id)),
                               nullptr, const_cast<char*>(name));
    }

    // Handles everything queued the way the program's loop does, without waiting for the host.
    void Pump(HWND window = nullptr, HACCEL accelerators = nullptr) {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            if (accelerators && TranslateAcceleratorW(window, accelerators, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The program's loop: returns the quit code.
    int RunLoop(HWND window = nullptr, HACCEL accelerators = nullptr) {
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (accelerators && TranslateAcceleratorW(window, accelerators, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return static_cast<int>(msg.wParam);
    }

    Spy spy;
    PlaybackHost* host = nullptr;
    int quitCode = -1;
};

}  // namespace test
