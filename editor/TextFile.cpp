#include "editor/TextFile.h"

#include <cstring>

namespace {

constexpr int ProbeSize = 4;
constexpr BYTE ProbeFill = 0xA5;
constexpr DWORD ChunkSize = 64;
constexpr int ConversionCapacity = 68;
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

// Appends one chunk's characters at the caret, which stands at the end of what was appended.
void Append(EditorControl& control, const WCHAR* text) { control.ReplaceSelection(text, false); }

// Single-byte text: bytes of a character split between chunks wait for the rest in carry.
bool AppendSingleByte(EditorControl& control, const BYTE* chunk, DWORD count, BYTE* carry, int& carried,
                      bool atEnd) {
    BYTE bytes[ChunkSize + MaxCarry];
    std::memcpy(bytes, carry, static_cast<size_t>(carried));
    std::memcpy(bytes + carried, chunk, count);
    int total = carried + static_cast<int>(count);
    // A zero byte would cut the text short: such a file is not plain text.
    if (std::memchr(bytes, 0, static_cast<size_t>(total))) return false;
    int partial = atEnd ? 0 : MultiByteTrailingPartial(CP_ACP, reinterpret_cast<const char*>(bytes), total);
    int convert = total - partial;
    WCHAR text[ConversionCapacity] = {};
    if (convert > 0 &&
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), convert, text, ConversionCapacity - 1) ==
            0)
        return false;
    std::memcpy(carry, bytes + convert, static_cast<size_t>(partial));
    carried = partial;
    if (text[0] != 0) Append(control, text);
    return true;
}

// UTF-16LE text: an odd byte of a short read waits for its partner; at the end it is dropped.
bool AppendUtf16(EditorControl& control, const BYTE* chunk, DWORD count, BYTE* carry, int& carried) {
    BYTE bytes[ChunkSize + 1];
    std::memcpy(bytes, carry, static_cast<size_t>(carried));
    std::memcpy(bytes + carried, chunk, count);
    int total = carried + static_cast<int>(count);
    int units = total / 2;
    WCHAR text[ConversionCapacity] = {};
    for (int i = 0; i < units; ++i) {
        text[i] = static_cast<WCHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (text[i] == 0) return false;
    }
    carried = total % 2;
    if (carried) carry[0] = bytes[total - 1];
    if (units > 0) Append(control, text);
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

    BYTE carry[MaxCarry] = {};
    int carried = 0;
    for (;;) {
        BYTE chunk[ChunkSize];
        DWORD count = 0;
        if (!ReadFile(file.Get(), chunk, ChunkSize, &count, nullptr)) return LoadOutcome::Refused;
        const bool atEnd = count == 0;
        if (atEnd && carried == 0) return LoadOutcome::Loaded;
        bool taken = form == Form::SingleByte ? AppendSingleByte(control, chunk, count, carry, carried, atEnd)
                                              : AppendUtf16(control, chunk, count, carry, carried);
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
