// Replacing a 32 MB file through the kernel's replacement file, against an anchor that writes the
// same bytes over the file directly (truncate, write, flush). The paths: a rename of an unnamed
// file (the usual one), the in-place write of a file with a second link (staged, with a private
// copy of the old bytes), and the first replacement of a file that keeps a backup.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/api/kernel.h"

namespace {

constexpr std::size_t FileBytes = 32u << 20;
constexpr DWORD Chunk = 64 * 1024;

std::string Folder() {
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / ("qp-bench-replace-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path + "/state");
        // Private copies and backups stay inside the bench's folder.
        setenv("XDG_STATE_HOME", (path + "/state").c_str(), 1);
        return path;
    }();
    return folder;
}

struct RemoveFolderAtExit {
    ~RemoveFolderAtExit() { std::filesystem::remove_all(Folder()); }
} removeFolderAtExit;

const std::string& Bytes() {
    static const std::string bytes = [] {
        std::string text;
        text.reserve(FileBytes);
        while (text.size() < FileBytes) text += "<p>a line of some sixty characters of text, more or less</p>\r\n";
        return text;
    }();
    return bytes;
}

std::u16string PlatformPath(const std::string& host) {
    std::u16string out;
    for (char c : host) out += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

void WriteInChunks(HANDLE file) {
    const std::string& bytes = Bytes();
    for (std::size_t at = 0; at < bytes.size(); at += Chunk) {
        DWORD written = 0;
        WriteFile(file, bytes.data() + at, Chunk, &written, nullptr);
    }
}

void Anchor(benchmark::State& state) {
    const std::string target = Folder() + "/anchor.html";
    for (auto _ : state) {
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string& bytes = Bytes();
        for (std::size_t at = 0; at < bytes.size(); at += Chunk) {
            if (::write(fd, bytes.data() + at, Chunk) < 0) state.SkipWithError("write failed");
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

enum class Path { Rename, InPlace, Backup };

void Replace(benchmark::State& state, Path path) {
    const std::string target = Folder() + "/target.html";
    std::ofstream(target, std::ios::binary) << "old";
    if (path == Path::InPlace) {
        std::filesystem::remove(Folder() + "/second-name.html");
        std::filesystem::create_hard_link(target, Folder() + "/second-name.html");
    }
    for (auto _ : state) {
        if (path == Path::Backup) {
            // A version written by another program: each save is the first replacement of it.
            state.PauseTiming();
            std::filesystem::remove_all(Folder() + "/state/quiltpage/backups");
            std::ofstream(target, std::ios::binary | std::ios::trunc) << Bytes();
            state.ResumeTiming();
        }
        HANDLE file = CreateReplacementFileExW(PlatformPath(target).c_str(), path == Path::Backup ? REPLACEMENT_KEEP_BACKUP : 0);
        WriteInChunks(file);
        if (!CommitReplacementFile(file)) state.SkipWithError("commit failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}

BENCHMARK(Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Replace, Rename, Path::Rename)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Replace, InPlace, Path::InPlace)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Replace, FirstWithBackup, Path::Backup)->Unit(benchmark::kMillisecond);

}  // namespace
