/*
 * Saves a document's text when it could not be written to its own file. The text goes through
 * SaveTextFile into a new file below the local application data folder, named after the document
 * and the local time. Serials are tried until a name is free, so an earlier rescue is not
 * overwritten. Only after a successful write is the folder trimmed to the newest files, so a
 * failed rescue deletes nothing.
 */
#include "editor/RecoveryFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/TextFile.h"

namespace {

constexpr LPCWSTR ProgramFolder = u"\\quiltpage";
constexpr LPCWSTR RecoveredFolder = u"\\recovered";
constexpr LPCWSTR Pattern = u"\\*.html";
constexpr int MaxSerial = 100;

// CreateDirectoryW also fails when the folder is already there, so a failure counts only if
// nothing exists at the path.
bool MakeFolder(LPCWSTR path) { return CreateDirectoryW(path, nullptr) || GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// "<state>\quiltpage\recovered", made where missing; empty when it cannot be.
std::u16string RecoveryFolder() {
    WCHAR base[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(nullptr, base, CSIDL_LOCAL_APPDATA, TRUE) || base[0] == 0) return {};
    std::u16string folder = std::u16string(base) + ProgramFolder;
    // CreateDirectoryW makes one level at a time, so the parent has to come before its subfolder.
    if (!MakeFolder(folder.c_str())) return {};
    folder += RecoveredFolder;
    if (!MakeFolder(folder.c_str())) return {};
    return folder;
}

// Joins the halves so that two times compare as one number: high 1 with low 0 gives 4294967296,
// above any time whose high half is 0.
unsigned long long TimeValue(const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Drops the oldest recovery files beyond the number kept.
void DropOldRecoveryFiles(const std::u16string& folder) {
    struct Found {
        unsigned long long written;
        std::u16string name;
    };
    std::vector<Found> files;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW((folder + Pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back({TimeValue(data.ftLastWriteTime), data.cFileName});
    } while (FindNextFileW(search, &data));
    FindClose(search);
    if (files.size() <= static_cast<std::size_t>(RecoveryFilesKept)) return;
    // Newest first, so the surplus starts at index 50: of 52 files the last two go. Equal times
    // fall back to the name, which keeps the order definite.
    std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) {
        return a.written != b.written ? a.written > b.written : a.name > b.name;
    });
    for (std::size_t i = RecoveryFilesKept; i < files.size(); ++i) DeleteFileW((folder + u"\\" + files[i].name).c_str());
}

}  // namespace

void RecoveryFileName(LPCWSTR documentPath, const SYSTEMTIME& time, int serial, LPWSTR name, int capacity) {
    std::u16string stem = documentPath ? documentPath : u"";
    const std::size_t slash = stem.find_last_of(u"\\/");
    if (slash != std::u16string::npos) stem.erase(0, slash + 1);
    const std::size_t dot = stem.rfind(u'.');
    // A leading dot does not start an extension: .notes stays whole, while a.b.html becomes a.b.
    if (dot != std::u16string::npos && dot > 0) stem.erase(dot);
    if (stem.empty()) stem = u"Document";
    // Room for the time, a serial and the extension in a 255-character name.
    stem = stem.substr(0, 200);
    if (serial > 1)
        wnsprintfW(name, capacity, u"%s-%04d%02d%02d-%02d%02d%02d-%d.html", stem.c_str(), time.wYear, time.wMonth, time.wDay,
                   time.wHour, time.wMinute, time.wSecond, serial);
    else
        wnsprintfW(name, capacity, u"%s-%04d%02d%02d-%02d%02d%02d.html", stem.c_str(), time.wYear, time.wMonth, time.wDay,
                   time.wHour, time.wMinute, time.wSecond);
}

bool KeepRecoveryCopy(EditorControl& control, LPCWSTR documentPath) {
    if (control.TextLength() < 1) return true;
    const std::u16string folder = RecoveryFolder();
    if (folder.empty()) return false;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    for (int serial = 1; serial <= MaxSerial; ++serial) {
        WCHAR name[MAX_PATH] = {};
        RecoveryFileName(documentPath, now, serial, name, MAX_PATH);
        const std::u16string path = folder + u"\\" + name;
        // MAX_PATH counts the terminator, so 259 characters is the longest path tried.
        if (path.size() >= MAX_PATH) return false;
        if (SaveTextFile(control, path.c_str(), REPLACEMENT_NEW_ONLY)) {
            DropOldRecoveryFiles(folder);
            // Told in the desktop's own spelling of the path.
            std::u16string shown = path;
            std::replace(shown.begin(), shown.end(), u'\\', u'/');
            OutputDebugStringW((u"quiltpage: the document could not be saved; its text was kept in " + shown + u"\n").c_str());
            return true;
        }
        // Only a taken name moves on to the next serial; any other error ends the attempt.
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}
