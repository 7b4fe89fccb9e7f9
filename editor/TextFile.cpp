#include "editor/TextFile.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr int ProbeSize = 4;
constexpr BYTE ProbeFill = 0xA5;
constexpr DWORD ChunkSize = 64;
constexpr int ConversionCapacity = 68;
constexpr int ShortClearUnits = 32;
// A UTF-8 character has at most three bytes before its last one.
constexpr int MaxCarry = 3;
// EM_GETLINE describes its capacity in one 16-bit word.
constexpr int LongestCopyLine = 0xFFFF - 1;
constexpr int MaxBytesPerUnit = 3;
constexpr char LineBreak[2] = {'\r', '\n'};

enum class Form { SingleByte, Utf16 };

class OpenFile {
public:
    explicit OpenFile(HANDLE handle) : handle(handle) {}
    ~OpenFile() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    HANDLE Get() const { return handle; }

private:
    HANDLE handle;
};

// What a load keeps from chunk to chunk. Each chunk is read into bytes after the carried ones, the
// start of a character (or a UTF-16 unit) the chunk before ended in, and converted into text, which
// is all zeros whenever a conversion begins.
struct LoadBuffers {
    BYTE bytes[MaxCarry + ChunkSize];
    int carried = 0;
    WCHAR text[ConversionCapacity] = {};

    BYTE* Chunk() { return bytes + carried; }
    // Appends the first `units` of text (then a zero) at the caret, which stands at the end of what was
    // appended, and zeroes them again for the next chunk. A clear of a fixed 64 bytes is four inline
    // stores where one of a count is a library call: it covers every UTF-16 chunk.
    void Append(EditorControl& control, int units) {
        if (units == 0) return;
        control.ReplaceSelection(text, false);
        if (units <= ShortClearUnits) {
            std::memset(text, 0, ShortClearUnits * sizeof(WCHAR));
        } else {
            std::memset(text, 0, static_cast<size_t>(units) * sizeof(WCHAR));
        }
    }
    // Moves the `count` bytes from `from` to the start, to wait for the rest of their character.
    void Carry(int from, int count) {
        if (count > 0) std::memmove(bytes, bytes + from, static_cast<size_t>(count));
        carried = count;
    }
};

// A zero byte would cut the text short: such a file is not plain text. Looked for without a branch
// a byte, so that the compiler vectorises it.
bool HasZeroByte(const BYTE* bytes, int count) {
    BYTE least = 0xFF;
    for (int i = 0; i < count; ++i) least = bytes[i] < least ? bytes[i] : least;
    return least == 0;
}

// Single-byte text: the bytes of a character cut by the chunk's end wait for the rest.
bool AppendSingleByte(EditorControl& control, LoadBuffers& buffers, DWORD count, bool atEnd) {
    const char* bytes = reinterpret_cast<const char*>(buffers.bytes);
    const int total = buffers.carried + static_cast<int>(count);
    if (HasZeroByte(buffers.bytes, total)) return false;
    const int partial = atEnd ? 0 : MultiByteTrailingPartial(CP_ACP, bytes, total);
    const int convert = total - partial;
    int units = 0;
    if (convert > 0) {
        units = MultiByteToWideChar(CP_ACP, 0, bytes, convert, buffers.text, ConversionCapacity - 1);
        if (units == 0) return false;
    }
    buffers.Append(control, units);
    buffers.Carry(convert, partial);
    return true;
}

WCHAR LittleEndianUnit(const BYTE* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        WCHAR unit;
        std::memcpy(&unit, bytes, sizeof(unit));
        return unit;
    }
    return static_cast<WCHAR>(bytes[0] | (bytes[1] << 8));
}

// UTF-16LE text: an odd byte of a short read waits for its partner; at the end it is dropped.
bool AppendUtf16(EditorControl& control, LoadBuffers& buffers, DWORD count) {
    const int total = buffers.carried + static_cast<int>(count);
    const int units = total / 2;
    WCHAR* text = buffers.text;
    // Zero units are counted in the units' own width rather than branched on, so that the loop is
    // a few vector loads, compares and stores.
    std::uint16_t zeros = 0;
    for (int i = 0; i < units; ++i) {
        const WCHAR unit = LittleEndianUnit(buffers.bytes + 2 * i);
        text[i] = unit;
        zeros = static_cast<std::uint16_t>(zeros + (unit == 0));
    }
    if (zeros != 0) return false;
    buffers.Append(control, units);
    buffers.Carry(total - total % 2, total % 2);
    return true;
}

bool WriteAll(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

void ShowConversionError() {
    WCHAR text[64] = {};
    wnsprintfW(text, 64, u"Error: %d", static_cast<int>(GetLastError()));
    MessageBoxW(nullptr, text, u"Fernleaf", MB_OK | MB_ICONSTOP);
}

// A heap block kept from line to line and grown only for a longer one.
class LineBuffer {
public:
    LineBuffer() = default;
    ~LineBuffer() {
        if (memory) LocalFree(memory);
    }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    // Room for at least bytes; false (the block as it was) when memory runs out.
    bool Reserve(size_t bytes) {
        if (bytes <= size) return true;
        const size_t wanted = bytes < size * 2 ? size * 2 : bytes;
        HLOCAL grown = memory ? LocalReAlloc(memory, wanted, LMEM_MOVEABLE) : LocalAlloc(LMEM_FIXED, wanted);
        if (!grown) return false;
        memory = grown;
        size = wanted;
        return true;
    }
    template <typename T>
    T* As() const {
        return static_cast<T*>(memory);
    }

private:
    HLOCAL memory = nullptr;
    size_t size = 0;
};

struct LineBuffers {
    LineBuffer wide;
    LineBuffer bytes;
};

// Converts n units to code page 0 and writes them, with CR LF after them when withBreak; false on any
// failure.
bool WriteUnits(HANDLE file, const WCHAR* text, int n, bool withBreak, LineBuffers& buffers) {
    // A UTF-16 unit never takes more than three bytes in any code page the device offers, so one
    // pass converts into a buffer of that size.
    const int capacity = MaxBytesPerUnit * n;
    // Room for the line break too, so a line goes out in one write.
    if (!buffers.bytes.Reserve(static_cast<size_t>(capacity) + sizeof(LineBreak) + 1)) return false;
    char* bytes = buffers.bytes.As<char>();
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, n, bytes, capacity, nullptr, nullptr);
    if (needed <= 0) {
        ShowConversionError();
        return false;
    }
    int total = needed;
    if (withBreak) {
        std::memcpy(bytes + needed, LineBreak, sizeof(LineBreak));
        total += static_cast<int>(sizeof(LineBreak));
    }
    return WriteAll(file, bytes, static_cast<DWORD>(total));
}

// Writes one non-empty line of n characters and its CR LF; false on any failure. A line too long
// for one copy goes out in pieces, so that saving it never holds a second copy of it.
bool WriteLine(EditorControl& control, HANDLE file, int line, int start, int n, LineBuffers& buffers) {
    if (n + 1 <= LongestCopyLine) {
        if (!buffers.wide.Reserve(static_cast<size_t>(n + 1) * sizeof(WCHAR))) return false;
        WCHAR* text = buffers.wide.As<WCHAR>();
        text[0] = static_cast<WCHAR>(n + 1);
        control.CopyLine(line, text);
        return WriteUnits(file, text, n, true, buffers);
    }
    if (!buffers.wide.Reserve(static_cast<size_t>(LongestCopyLine + 1) * sizeof(WCHAR))) return false;
    WCHAR* text = buffers.wide.As<WCHAR>();
    for (int done = 0; done < n;) {
        int piece = n - done < LongestCopyLine ? n - done : LongestCopyLine;
        control.CopyText(start + done, piece, text);
        // A pair is never cut: its first half waits for the next piece.
        if (done + piece < n && text[piece - 1] >= 0xD800 && text[piece - 1] < 0xDC00) --piece;
        if (!WriteUnits(file, text, piece, false, buffers)) return false;
        done += piece;
    }
    return WriteAll(file, LineBreak, sizeof(LineBreak));
}

}  // namespace

LoadOutcome LoadTextFileWithOutcome(EditorControl& control, LPCWSTR path) {
    OpenFile file(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return LoadOutcome::NotOpened;
    control.Clear();

    BYTE probe[ProbeSize];
    std::memset(probe, ProbeFill, sizeof(probe));
    DWORD probed = 0;
    if (ReadFile(file.Get(), probe, ProbeSize, &probed, nullptr) && probed == 0) return LoadOutcome::Empty;
    Form form = Form::SingleByte;
    LONG textStart = 0;
    if (probe[0] == 0xFF && probe[1] == 0xFE) {
        if (probe[2] == 0 && probe[3] == 0) return LoadOutcome::Refused;
        form = Form::Utf16;
        textStart = 2;
    }
    if (SetFilePointer(file.Get(), textStart, nullptr, FILE_BEGIN) == 0xFFFFFFFF) return LoadOutcome::Refused;

    LoadBuffers buffers;
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.Get(), buffers.Chunk(), ChunkSize, &count, nullptr)) return LoadOutcome::Refused;
        const bool atEnd = count == 0;
        if (atEnd && buffers.carried == 0) return LoadOutcome::Loaded;
        const bool taken = form == Form::SingleByte ? AppendSingleByte(control, buffers, count, atEnd)
                                                    : AppendUtf16(control, buffers, count);
        if (!taken) return LoadOutcome::Refused;
        if (atEnd) return LoadOutcome::Loaded;
    }
}

bool LoadTextFile(EditorControl& control, LPCWSTR path) {
    return LoadTextFileWithOutcome(control, path) == LoadOutcome::Loaded;
}

bool SaveTextFile(EditorControl& control, LPCWSTR path, DWORD flags) {
    HANDLE file = CreateReplacementFileExW(path, flags);
    if (file == INVALID_HANDLE_VALUE) return false;
    const int count = control.LineCount();
    LineBuffers buffers;
    for (int line = 0; line < count; ++line) {
        const int start = control.LineStart(line);
        const int n = control.LineLength(start);
        const bool written = n > 0 ? WriteLine(control, file, line, start, n, buffers) : WriteAll(file, LineBreak, sizeof(LineBreak));
        if (!written) {
            AbandonReplacementFile(file);
            return false;
        }
    }
    return CommitReplacementFile(file) != FALSE;
}
