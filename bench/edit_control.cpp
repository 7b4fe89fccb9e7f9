// The edit control through its messages, as the program drives it: loading a document in small
// chunks (and the cost of each message that takes), walking its lines to save it, and typing into a
// large one with the repaint that follows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/host/Host.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/edit/EditMeasure.h"
#include "platform/user/edit/EditState.h"

namespace {

class SilentHost : public device::Host {
public:
    void WaitForEvents(const device::WaitRequest&, std::vector<device::RawEvent>& events) override { events.push_back(device::RawEvent{}); }
    void Present(const device::Framebuffer&) override {}
    std::u16string ClipboardText() override { return {}; }
    void SetClipboardText(const std::u16string&) override {}
    void Raise() override {}
    bool IsHeadless() const override { return true; }
};

// One document window: a parent filling the screen and the multi-line control the program creates.
class Document {
public:
    Document() {
        static const bool started = [] {
            device::SetCurrentHost(std::make_unique<SilentHost>());
            device::RegisterSystemClasses();
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.lpszClassName = u"BenchParent";
            RegisterClassW(&windowClass);
            return true;
        }();
        (void)started;
        parent = CreateWindowExW(0, u"BenchParent", u"", WS_VISIBLE, 0, 0, 240, 294, nullptr, nullptr, nullptr,
                                 nullptr);
        edit = CreateWindowExW(0, u"EDIT", u"", 0x503010C4, 0, 0, 240, 294, parent,
                               HandleFromValue<HMENU>(std::uintptr_t{101}), nullptr, nullptr);
        const INT stops[] = {20};
        SendMessageW(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
        SetFocus(edit);
    }
    ~Document() { DestroyWindow(parent); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // As the file reader does it: redraw off, 64-unit chunks at the caret, not undoable.
    void Load(std::size_t units, const std::u16string& chunk = Chunk()) {
        SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
        SetWindowTextW(edit, u"");
        for (std::size_t done = 0; done < units; done += chunk.size()) {
            SendMessageW(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(chunk.c_str()));
        }
        SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
    }
    static std::u16string Chunk() {
        std::u16string chunk = u"\t<tr><td class=\"cell\">some text</td><td>more</td></tr>\r\n";
        while (chunk.size() < 64) chunk.insert(1, 1, u' ');
        return chunk;
    }
    double MemoryPerTextByte() const {
        const device::EditState* state = device::EditStateOf(edit);
        return static_cast<double>(state->text.MemoryBytes()) / static_cast<double>(2 * state->text.Length());
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
};

void AppendInChunks(benchmark::State& state) {
    const auto units = static_cast<std::size_t>(state.range(0));
    Document document;
    for (auto _ : state) document.Load(units);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
    state.counters["memory/text"] = document.MemoryPerTextByte();
    if (document.MemoryPerTextByte() > 2.5) state.SkipWithError("memory above 2.5 times the text");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AppendInChunks)->Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The two messages each loaded chunk costs besides its text: one sent to the control (here one that
// does nothing else), and the change notification its parent leaves to the default procedure.
void MessageToTheControl(benchmark::State& state) {
    Document document;
    for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(document.edit, EM_GETLIMITTEXT, 0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MessageToTheControl);

void ChangeNotificationToTheParent(benchmark::State& state) {
    Document document;
    const WPARAM code = MAKEWPARAM(101, EN_CHANGE);
    const auto control = static_cast<LPARAM>(HandleValue(document.edit));
    for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(document.parent, WM_COMMAND, code, control));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ChangeNotificationToTheParent);

// The file writer: line count once, then index, length and copy of every line.
void WalkAllLines(benchmark::State& state) {
    Document document;
    document.Load(static_cast<std::size_t>(state.range(0)));
    std::vector<WCHAR> buffer(256);
    for (auto _ : state) {
        const auto lines = static_cast<int>(SendMessageW(document.edit, EM_GETLINECOUNT, 0, 0));
        std::int64_t copied = 0;
        for (int line = 0; line < lines; ++line) {
            const LRESULT start = SendMessageW(document.edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
            const LRESULT length = SendMessageW(document.edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
            if (static_cast<std::size_t>(length) + 1 > buffer.size()) buffer.resize(static_cast<std::size_t>(length) + 1);
            buffer[0] = static_cast<WCHAR>(length + 1);
            copied += SendMessageW(document.edit, EM_GETLINE, static_cast<WPARAM>(line),
                                   reinterpret_cast<LPARAM>(buffer.data()));
        }
        benchmark::DoNotOptimize(copied);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WalkAllLines)->Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One character typed in the middle of a large document and the repaint of the screen that follows.
void TypeInLargeDocument(benchmark::State& state) {
    Document document;
    document.Load(static_cast<std::size_t>(state.range(0)));
    const auto middle = static_cast<WPARAM>(state.range(0) / 2);
    SendMessageW(document.edit, EM_SETSEL, middle, static_cast<LPARAM>(middle));
    device::PaintPendingWindows();
    int n = 0;
    for (auto _ : state) {
        // Typing and taking it back keeps the document's size; both are what a person does.
        SendMessageW(document.edit, WM_CHAR, (n++ % 2) ? u'\b' : u'x', 0);
        device::PaintPendingWindows();
    }
    state.SetLabel("one key and its repaint");
}
BENCHMARK(TypeInLargeDocument)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// The caret's x at the end of one giant line, measured afresh as when redraw comes back on after
// loading it: words of a fixed-pitch font (the program's) or of the proportional system font, or
// with a tab and a unit above 255 in every chunk.
void CaretXAtTheEndOfAGiantLine(benchmark::State& state) {
    std::u16string chunk = u"some text of a line, that (never) ends; ";
    if (state.range(2) != 0) chunk += u"\t\u0416";
    while (chunk.size() < 64) chunk += u'x';
    Document document;
    LOGFONTW record{};
    record.lfHeight = -24;
    record.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    HFONT fixed = state.range(1) != 0 ? CreateFontIndirectW(&record) : nullptr;
    SendMessageW(document.edit, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), 0);
    document.Load(static_cast<std::size_t>(state.range(0)), chunk);
    device::EditState& edit = *device::EditStateOf(document.edit);
    for (auto _ : state) {
        device::ForgetMeasures(edit);
        benchmark::DoNotOptimize(device::CaretX(edit, edit.text.Length()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
    SendMessageW(document.edit, WM_SETFONT, 0, 0);
    if (fixed) DeleteObject(fixed);
}
BENCHMARK(CaretXAtTheEndOfAGiantLine)->ArgNames({"units", "fixed", "mixed"})->ArgsProduct({{100 << 20}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
