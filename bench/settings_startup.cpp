// The settings store at start: the file read, parsed and indexed, then the program's key opened and read.
// Files of up to the 16 MB cap in three shapes; the anchor is reading the same bytes without parsing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/kernel/settings/SettingsStore.h"

namespace {

constexpr std::size_t Cap = 16 * 1024 * 1024;

// The machine is shared: the fastest of several runs is the figure least disturbed by the others.
double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

enum Shape { ManyValues, ManySections, OneLongValue, TinyValues };

std::string Body(Shape shape) {
    std::string text = "Quiltpage Settings Version 1.00\n\n[HKEY_CURRENT_USER\\Software\\Quiltpage]\n\"LogFont\"=hex:01,02\n";
    char line[160];
    for (int n = 0; text.size() < Cap - 1024; ++n) {
        switch (shape) {
            case ManyValues:
                std::snprintf(line, sizeof line, "\"Value %d\"=dword:%08x\n", n, n);
                break;
            case ManySections:
                std::snprintf(line, sizeof line, "\n[HKEY_CURRENT_USER\\Software\\Other\\Key %d]\n@=\"%d\"\n", n, n);
                break;
            case TinyValues:  // the shortest lines a value can have: about 12 bytes each
                std::snprintf(line, sizeof line, "\"%x\"=hex:\n", n);
                break;
            case OneLongValue:
                if (n == 0) text += "\"Blob\"=hex:00";
                std::snprintf(line, sizeof line, ",%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x,\\\n  %02x",
                              n & 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
                break;
        }
        text += line;
    }
    if (shape == OneLongValue) text += "\n";
    return text;
}

// Each shape, timed in milliseconds, reported by its fastest of five runs.
void EveryShape(benchmark::internal::Benchmark* bench) {
    for (Shape shape : {ManyValues, ManySections, OneLongValue, TinyValues}) bench->Arg(shape);
    bench->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
}

// A private settings folder holding one file of the shape.
struct SettingsFixture {
    explicit SettingsFixture(Shape shape) {
        char pattern[] = "/tmp/qp-bench-settings-XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::filesystem::create_directory(folder + "/quiltpage");
        file = folder + "/quiltpage/settings.reg";
        FILE* out = std::fopen(file.c_str(), "wb");
        const std::string text = Body(shape);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        bytes = text.size();
    }
    ~SettingsFixture() { std::filesystem::remove_all(folder); }
    std::string folder, file;
    std::size_t bytes = 0;
};

void ReadOnly(benchmark::State& state) {
    SettingsFixture fixture(ManyValues);
    std::string text;
    for (auto _ : state) {
        text.clear();
        text.reserve(fixture.bytes);
        int fd = ::open(fixture.file.c_str(), O_RDONLY);
        char chunk[65536];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
        ::close(fd);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes));
}
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// What the program does at start: the file read, parsed and indexed, and the program's values found.
// The document is let go outside the timing, as a starting program has none to let go.
void StartUp(benchmark::State& state) {
    SettingsFixture fixture(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        device::SettingsDocument document = device::LoadSettings();
        const device::SettingsSection* section = document.Find(u"HKEY_CURRENT_USER\\Software\\Quiltpage");
        if (section == nullptr || section->Find(u"LogFont") == nullptr || !document.KeyExists(u"HKEY_CURRENT_USER\\Software")) {
            state.SkipWithError("the program's value was not found");
            break;
        }
        state.PauseTiming();
        document = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes));
}
BENCHMARK(StartUp)->Apply(EveryShape);

// The check of every line alone, which every start pays: the floor under StartUp.
void CheckOnly(benchmark::State& state) {
    const std::string text = Body(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        device::SettingsParseResult parsed = device::ParseSettings(text);
        if (!parsed.ok) state.SkipWithError("the text did not parse");
        state.PauseTiming();
        parsed = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(CheckOnly)->Apply(EveryShape);

// Keys opened again and again while the file stays as it is: the file is parsed once, before the loop.
void ReopenUnchanged(benchmark::State& state) {
    SettingsFixture fixture(ManyValues);
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quiltpage", 0, KEY_READ, &key);
    RegCloseKey(key);
    for (auto _ : state) {
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quiltpage", 0, KEY_READ, &key);
        RegCloseKey(key);
    }
}
BENCHMARK(ReopenUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
