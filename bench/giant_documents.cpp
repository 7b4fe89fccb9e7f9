// A giant document in the real main window, on the 480x640 screen at 192 dpi: opened through the
// Open command (notifications, repaint and all), then typed into where it costs most: at the end of
// one 100 MB line, in a line that grows with every key, and right after the caret jumps far away.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "html/EditorWindow.h"
#include "platform/user/Painting.h"
#include "res/resource.h"
#include "support/ProgramDevice.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t Giant = 100u << 20;

// The big screen, set before the device makes its screen.
const bool bigScreen = [] {
    device::Options().screenWidth = 480;
    device::Options().screenHeight = 640;
    device::Options().dpi = 192;
    return true;
}();

fs::path Folder() { return fs::temp_directory_path() / ("qp-giant-" + std::to_string(getpid())); }

struct RemoveFolderAtExit {
    ~RemoveFolderAtExit() { fs::remove_all(Folder()); }
} removeFolderAtExit;

// One line of bytes bytes, or lines of 40 to 100 characters, LF-terminated.
fs::path Source(bool oneLine, std::size_t bytes) {
    const fs::path path = Folder() / ((oneLine ? "line-" : "lines-") + std::to_string(bytes) + ".html");
    if (fs::exists(path)) return path;
    fs::create_directories(Folder());
    std::string text;
    text.reserve(bytes + 128);
    unsigned seed = 11;
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        const int length = 40 + static_cast<int>((seed >> 16) % 61);
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + static_cast<int>(seed >> 20)) % 26);
        text += oneLine ? ' ' : '\n';
    }
    text.resize(bytes);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

// The main window as the entry point builds it, full screen, with its text control.
class MainWindow {
public:
    MainWindow() {
        (void)bigScreen;
        editor = new EditorWindow(device.instance, u"");
        editor->RegisterWindowClass(IDS_APP_CLASS, IDI_QUILTPAGE);
        editor->CreateMainWindow(IDS_APP_CLASS, IDS_APP_TITLE);
        device.Ignore(editor->Window());
        editor->CreateContents();
        MoveWindow(editor->Window(), 0, 0, 480, 640, TRUE);
        MoveWindow(Edit(), 0, 0, 480, 640, TRUE);
        device::PaintPendingWindows();
    }
    ~MainWindow() {
        // Not saved at exit: the document is only a measurement.
        Forget();
        DestroyWindow(editor->Window());
        // The quit the window posts as it goes must not end the next one's first dialog.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        delete editor;
        UnregisterClassW(u"QUILTPAGE", device.instance);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND Edit() const { return editor->TextControl().Handle(); }
    // Opens a link to path in the documents folder, by name, as a person would.
    bool Open(const fs::path& path) {
        const fs::path linked = home.Documents() / path.filename();
        if (!fs::exists(linked)) {
            fs::create_directories(home.Documents());
            fs::create_hard_link(path, linked);
        }
        device.ThenChoose(path.filename().u16string());
        SendMessageW(editor->Window(), WM_COMMAND, MAKEWPARAM(ID_OPEN_FILE, 0), 0);
        device::PaintPendingWindows();
        const auto length = static_cast<std::size_t>(GetWindowTextLengthW(Edit()));
        return length + 1 >= fs::file_size(path);
    }
    // Empties the document, so that the next command has nothing to save first.
    void Forget() { SetWindowTextW(Edit(), u""); }
    void Key(WCHAR unit) {
        SendMessageW(Edit(), WM_CHAR, unit, 0);
        device::PaintPendingWindows();
    }
    void Select(std::size_t pos) {
        SendMessageW(Edit(), EM_SETSEL, static_cast<WPARAM>(pos), static_cast<LPARAM>(pos));
        SendMessageW(Edit(), EM_SCROLLCARET, 0, 0);
        device::PaintPendingWindows();
    }

private:
    test::ScratchHome home;
    test::ProgramDevice device;
    EditorWindow* editor = nullptr;
};

void OpenThroughTheCommand(benchmark::State& state) {
    const fs::path path = Source(state.range(0) != 0, Giant);
    MainWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        window.Forget();
        state.ResumeTiming();
        if (!window.Open(path)) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Giant));
}
BENCHMARK(OpenThroughTheCommand)->ArgName("one_line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A key at the end of one 100 MB line, with its repaint: the line grows by a key each time.
void KeyAtTheEndOfAGiantLine(benchmark::State& state) {
    MainWindow window;
    if (!window.Open(Source(true, Giant))) state.SkipWithError("open failed");
    window.Select(Giant);
    window.Key(u'x');
    for (auto _ : state) window.Key(u'x');
    state.SetLabel("key + repaint");
}
BENCHMARK(KeyAtTheEndOfAGiantLine)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Typing in a line of a million characters: every key makes it longer.
void TypingInAMillionCharacterLine(benchmark::State& state) {
    MainWindow window;
    if (!window.Open(Source(true, 1000000))) state.SkipWithError("open failed");
    window.Select(500000);
    for (auto _ : state) window.Key(u'y');
    state.SetLabel("key + repaint");
}
BENCHMARK(TypingInAMillionCharacterLine)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The first key after the caret jumps between the middle and the start of a 100 MB document; only
// the key and its repaint are timed, the jump is not.
void FirstKeyAfterAJump(benchmark::State& state) {
    MainWindow window;
    if (!window.Open(Source(false, Giant))) state.SkipWithError("open failed");
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.Select(n++ % 2 ? Giant / 2 + n : n);
        state.ResumeTiming();
        window.Key(u'z');
    }
    state.SetLabel("key + repaint");
}
BENCHMARK(FirstKeyAfterAJump)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
