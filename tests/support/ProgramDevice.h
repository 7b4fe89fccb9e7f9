// The device set up for a program test: system classes, the program's resources, a plain parent
// window, and an answerer for modal boxes, since no person is there to press a button.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/host/Host.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/ShellStartup.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/SystemClasses.h"

namespace test {

// A host with no input: the device only ever waits on it while a modal loop is idle. Its clock moves
// only when a test moves it.
class QuietHost : public device::Host {
public:
    std::uint64_t NowMs() const override { return now; }
    std::uint64_t now = 1000;
    void WaitForEvents(const device::WaitRequest&, std::vector<device::RawEvent>&) override {}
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

// A host path in the device's form: separators become '\'.
inline std::u16string DevicePath(const std::filesystem::path& hostPath) {
    std::u16string path;
    for (char c : hostPath.string()) path += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
    return path;
}

inline void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private folder for one test, with the documents folder and the settings store pointed into it;
// the environment and the folder are put back when the test ends.
class ScratchHome {
public:
    ScratchHome() {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("qp-program-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "config");
        Set("XDG_DOCUMENTS_DIR", (root / "Documents").string());
        Set("XDG_CONFIG_HOME", (root / "config").string());
    }
    ~ScratchHome() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    std::filesystem::path Documents() const { return root / "Documents"; }
    std::filesystem::path Root() const { return root; }
    std::filesystem::path SettingsFile() const { return root / "config" / "quiltpage" / "settings.reg"; }

private:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    std::filesystem::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

class ProgramDevice {
public:
    // One answer to one modal window: what to do with it (type into it, press a button).
    using Step = std::function<void(HWND box)>;

    ProgramDevice() {
        static bool started = false;
        if (!started) {
            UsePrivateRuntimeFolder();
            // Headless: documents handed to the shell are recorded, never opened on the desktop.
            device::Options().headless = true;
            device::SetCurrentHost(std::make_unique<QuietHost>());
            device::RegisterSystemClasses();
            // What the entry point sets up before any window: the spin class and the shell's controls.
            INITCOMMONCONTROLSEX controls{};
            controls.dwSize = sizeof(controls);
            controls.dwICC = ICC_UPDOWN_CLASS;
            InitCommonControlsEx(&controls);
            SHInitExtraControls();
            device::ConnectShellToWindowSystem();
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

    // Queues an answer for the next modal window that waits for one.
    void Then(Step step) { steps.push_back(std::move(step)); }
    // Queues a press of the button (or command) id.
    void ThenPress(int id) {
        Then([id](HWND box) { PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(id), 0); });
    }
    // Queues typing text into the field that has the focus (a file dialog's Name field), then Done.
    void ThenChoose(const std::u16string& text) {
        Then([text](HWND box) {
            SetWindowTextW(GetFocus(), text.c_str());
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    }
    // A top-level window of the test that is never taken for a modal box.
    void Ignore(HWND window) { ignored.push_back(window); }
    size_t PendingSteps() const { return steps.size(); }

    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    // The command id each modal box is answered with once the queued steps are used up.
    int answer = IDOK;
    std::vector<ShownBox> boxes;
    // Set when a box kept asking long after any test would have answered it; it was then cancelled.
    bool runaway = false;

private:
    static constexpr size_t AnswerLimit = 64;

    // Windows are published for other instances under $XDG_RUNTIME_DIR: a folder of this process
    // alone keeps test processes running side by side from finding each other's main window.
    static std::string& RuntimeFolder() {
        static std::string folder;
        return folder;
    }
    static void RemoveRuntimeFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(RuntimeFolder(), ignored);
    }
    static void UsePrivateRuntimeFolder() {
        RuntimeFolder() = "/tmp/qp-run-" + std::to_string(getpid());
        std::filesystem::create_directories(RuntimeFolder());
        std::filesystem::permissions(RuntimeFolder(), std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
        std::atexit(RemoveRuntimeFolder);
    }

    void AnswerModalBox() {
        HWND box = GetActiveWindow();
        if (!box || box == parent) return;
        for (HWND window : ignored)
            if (box == window) return;
        // The program's main window is never a box to answer.
        WCHAR className[32] = {};
        GetClassNameW(box, className, 32);
        if (std::u16string(className) == u"QUILTPAGE") return;
        ShownBox shown{TextOf(box), {}};
        EnumChildWindows(
            box,
            [](HWND child, LPARAM list) -> BOOL {
                reinterpret_cast<std::vector<std::u16string>*>(list)->push_back(TextOf(child));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown.texts));
        boxes.push_back(shown);
        if (boxes.size() > AnswerLimit) {
            runaway = true;
            EndDialog(box, IDCANCEL);
            return;
        }
        if (!steps.empty()) {
            Step step = std::move(steps.front());
            steps.pop_front();
            step(box);
            return;
        }
        PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }

    std::deque<Step> steps;
    std::vector<HWND> ignored;
};

}  // namespace test
