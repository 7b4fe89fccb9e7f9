// libFuzzer entry for the document loader: bytes from a file, into the text control, saved again. The
// first byte picks what code page 0 stands for; the rest is the file. Opening and saving is lossless:
// single-byte text comes back byte for byte with every line ending CR LF (a bare CR or LF becomes
// CR LF) and one more CR LF at the end; UTF-16 text is taken unit for unit and, saved once in the code
// page, saves the same again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/TextFile.h"
#include "platform/kernel/DeviceOptions.h"
#include "support/ProgramDevice.h"

namespace {

std::string WithCrLf(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += bytes[i];
        }
    }
    return out + "\r\n";
}

// Line breaks as the control may keep them: CR, LF and CR LF all stand for one break.
std::u16string OneBreakForm(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Scratch {
    Scratch() {
        folder = std::filesystem::temp_directory_path() / ("qp-fuzz-textfile-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        control.Create(device.parent, device.instance, RECT{0, 0, 200, 200}, EditorControl::MainStyle & ~WS_VISIBLE);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::u16string Path(const char* name) const { return test::DevicePath(folder / name); }
    std::u16string Text() {
        std::u16string text(static_cast<std::size_t>(control.TextLength()) + 1, u'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control.Handle(), text.data(), static_cast<int>(text.size()))));
        return text;
    }

    test::ProgramDevice device;
    EditorControl control;
    std::filesystem::path folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    if (size < 1 || size > 64 * 1024) return 0;
    device::Options().codePage = data[0] % 2 ? 1252 : 65001;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    test::WriteHostFile(scratch.folder / "in.txt", bytes);

    const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool loaded = LoadTextFile(scratch.control, scratch.Path("in.txt").c_str());
    // Single-byte text is refused only when empty or holding a zero byte; UTF-16 only for a zero unit,
    // and then it is taken unit for unit (an odd last byte makes no unit).
    if (!utf16 && loaded != (!bytes.empty() && bytes.find('\0') == std::string::npos)) std::abort();
    if (utf16) {
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        if (loaded != (units.find(u'\0') == std::u16string::npos)) std::abort();
        if (loaded && OneBreakForm(scratch.Text()) != OneBreakForm(units)) std::abort();
    }
    if (!loaded) return 0;

    const bool saved = SaveTextFile(scratch.control, scratch.Path("out.txt").c_str());
    if (!utf16) {
        if (!saved || test::ReadHostFile(scratch.folder / "out.txt") != WithCrLf(bytes)) std::abort();
        return 0;
    }
    if (!saved) return 0;  // a character the code page cannot hold
    const std::string once = test::ReadHostFile(scratch.folder / "out.txt");
    if (!LoadTextFile(scratch.control, scratch.Path("out.txt").c_str())) std::abort();
    if (!SaveTextFile(scratch.control, scratch.Path("again.txt").c_str())) std::abort();
    if (test::ReadHostFile(scratch.folder / "again.txt") != WithCrLf(once)) std::abort();
    return 0;
}
