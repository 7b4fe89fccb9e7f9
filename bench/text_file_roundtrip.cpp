// Loading and saving a 100 MB document through the real edit control, each against a one-pass
// program that reads the same file and writes it back with LF turned into CR LF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/TextFile.h"
#include "support/ProgramDevice.h"

namespace {

constexpr size_t FileBytes = 100u << 20;

// The values index the path table in SourceFile, so another form needs a larger table and a file
// name of its own.
enum class Form { SingleByte, Utf16 };

// The process id keeps two runs at the same time out of each other's folder.
std::string FolderPath() {
    return (std::filesystem::temp_directory_path() / ("qp-bench-" + std::to_string(getpid()))).string();
}

// The files are large: they go when the run ends.
struct RemoveFolderAtExit {
    // The path is worked out again rather than remembered, so it depends on no other static object
    // still being alive at exit.
    ~RemoveFolderAtExit() { std::filesystem::remove_all(FolderPath()); }
} removeFolderAtExit;

// Lines of 40 to 100 printable characters, LF-terminated (UTF-16 after FF FE in that form).
const std::string& SourceFile(Form form) {
    // Each form's file is generated on the first request and its path kept, so later benchmarks in
    // the same process reuse it.
    static std::string paths[2];
    std::string& path = paths[static_cast<int>(form)];
    if (!path.empty()) return path;
    std::filesystem::create_directories(FolderPath());
    path = FolderPath() + (form == Form::Utf16 ? "/utf16.txt" : "/single.txt");
    std::string bytes;
    // The loop tests the size only between lines, so the last line can overshoot. The longest
    // UTF-16 line takes 2 * (100 + 1) = 202 bytes, which the spare 256 hold without a
    // reallocation.
    bytes.reserve(FileBytes + 256);
    if (form == Form::Utf16) bytes += "\xFF\xFE";
    unsigned seed = 7;
    while (bytes.size() < FileBytes) {
        // A fixed seed and unsigned wraparound give the same text on every run, so results stay
        // comparable.
        seed = seed * 1103515245u + 12345u;
        const int length = 40 + static_cast<int>((seed >> 16) % 61);
        for (int i = 0; i < length; ++i) {
            // The seed shifts the alphabet once per line and each column steps by 7: with a shift
            // of 0 the line begins a, h, o. Both terms are non-negative, so the remainder stays
            // within 0 to 25.
            const char c = static_cast<char>('a' + (i * 7 + static_cast<int>(seed >> 20)) % 26);
            bytes += c;
            // The zero high byte follows the low one, matching the little-endian mark at the
            // start.
            if (form == Form::Utf16) bytes += '\0';
        }
        bytes += '\n';
        if (form == Form::Utf16) bytes += '\0';
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller can open it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

using test::DevicePath;

void Baseline(benchmark::State& state, Form form) {
    // Fetched before the loop, so generating the file is not timed.
    const std::string& source = SourceFile(form);
    const std::string target = FolderPath() + "/baseline.txt";
    for (auto _ : state) {
        std::FILE* in = std::fopen(source.c_str(), "rb");
        std::FILE* out = std::fopen(target.c_str(), "wb");
        std::vector<char> buffer(1 << 16);
        std::vector<char> converted;
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
            converted.clear();
            for (size_t i = 0; i < got; ++i) {
                if (buffer[i] == '\n') converted.push_back('\r');
                converted.push_back(buffer[i]);
            }
            std::fwrite(converted.data(), 1, converted.size(), out);
        }
        std::fclose(in);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

// One control for every run: the load replaces its text each time.
struct LoadedControl {
    // Declared before the control because members are destroyed in reverse order: the control's
    // window goes while the device still exists.
    test::ProgramDevice device;
    EditorControl control;
    LoadedControl() {
        RECT area{0, 0, 200, 200};
        // Without WS_VISIBLE, Create also skips the input panel preference window, leaving only
        // the edit control to measure.
        control.Create(device.parent, device.instance, area, EditorControl::MainStyle & ~WS_VISIBLE);
    }
};

LoadedControl& Control() {
    // Built on first use, so a run filtered down to the baselines never creates a window.
    static LoadedControl loaded;
    return loaded;
}

void Load(benchmark::State& state, Form form) {
    EditorControl& control = Control().control;
    const std::u16string source = DevicePath(SourceFile(form));
    for (auto _ : state) {
        // As Open does: the control does not repaint while the file streams in.
        control.SetRedraw(false);
        if (!LoadTextFile(control, source.c_str())) state.SkipWithError("load failed");
        control.SetRedraw(true);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

void Save(benchmark::State& state, Form form) {
    EditorControl& control = Control().control;
    // Loaded once outside the loop, so only saving is timed. After a failed load the loop is not
    // entered.
    if (!LoadTextFile(control, DevicePath(SourceFile(form)).c_str())) state.SkipWithError("load failed");
    const std::u16string target = DevicePath(FolderPath() + "/saved.txt");
    for (auto _ : state) {
        if (!SaveTextFile(control, target.c_str())) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

}  // namespace

// A fixed count of three passes replaces the library's own search for a suitable number, which
// would be slow with files this large.
BENCHMARK_CAPTURE(Baseline, single_byte, Form::SingleByte)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Load, single_byte, Form::SingleByte)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Save, single_byte, Form::SingleByte)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Baseline, utf16, Form::Utf16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Load, utf16, Form::Utf16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Save, utf16, Form::Utf16)->Unit(benchmark::kMillisecond)->Iterations(3);
