/*
 * Lists the entries of a folder that match a wildcard pattern. FindFirstFileW splits the pattern
 * into folder and name, reads the whole folder into a sorted Search and files it under a new
 * handle; FindNextFileW steps through that list and FindClose drops it. Only the names are fixed
 * at the start, as attributes, times and sizes are read when an entry is delivered.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/kernel/files/FileAttributes.h"
#include "platform/kernel/HandleValues.h"
#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/WildcardMatch.h"

namespace {

struct FoundEntry {
    std::string hostPath;
    std::u16string name;
};

// A search is a snapshot of the folder taken by FindFirstFileW, in name order.
struct Search {
    std::vector<FoundEntry> entries;
    std::size_t next = 0;
};

std::mutex searchesLock;

std::map<std::uintptr_t, std::shared_ptr<Search>>& Searches() {
    static std::map<std::uintptr_t, std::shared_ptr<Search>> searches;
    return searches;
}

// The lock covers the map only. The returned reference keeps the search alive if FindClose removes
// it while a call is still using it.
std::shared_ptr<Search> FindSearch(HANDLE handle) {
    std::lock_guard lock(searchesLock);
    auto found = Searches().find(device::StripHandleFlag(HandleValue(handle)));
    return found == Searches().end() ? nullptr : found->second;
}

// Fills the record from a fresh stat; false when the entry has gone since the snapshot.
bool Describe(const FoundEntry& entry, WIN32_FIND_DATAW* data) {
    struct stat info {};
    // stat describes a link's target; when the target is missing, lstat describes the link itself,
    // so a dangling link is still listed.
    if (::stat(entry.hostPath.c_str(), &info) != 0 && ::lstat(entry.hostPath.c_str(), &info) != 0) return false;
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = device::AttributesOf(entry.hostPath, info);
    data->ftCreationTime = device::FileTimeFrom(info.st_ctim);
    data->ftLastAccessTime = device::FileTimeFrom(info.st_atim);
    data->ftLastWriteTime = device::FileTimeFrom(info.st_mtim);
    auto size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    lstrcpynW(data->cFileName, entry.name.c_str(), MAX_PATH);
    return true;
}

bool NextEntry(Search& search, WIN32_FIND_DATAW* data) {
    while (search.next < search.entries.size()) {
        // The position moves on before the result is known, so an entry that has vanished is
        // skipped and not tried again.
        if (Describe(search.entries[search.next++], data)) return true;
    }
    return false;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string_view whole(pattern);
    std::size_t separator = whole.find_last_of(u"\\/");
    // For logs\a*.txt the folder is logs and the name pattern a*.txt. Without a separator the
    // folder stays "."; with the only separator at the front it is "/".
    std::u16string namePattern(separator == std::u16string_view::npos ? whole : whole.substr(separator + 1));
    std::string folder = ".";
    if (separator == 0) {
        folder = "/";
    } else if (separator != std::u16string_view::npos) {
        std::u16string folderPart(whole.substr(0, separator));
        // Wildcards are refused in the folder part, so they work in the last component only.
        if (DWORD error = device::HostPathForCall(folderPart.c_str(), folder); error != ERROR_SUCCESS) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        DWORD error = device::ErrorFromErrno(errno, folder);
        // What is missing here is the folder itself, even where its parent exists and the errno
        // mapping would speak of a missing file.
        SetLastError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<Search>();
    std::string prefix = folder == "/" ? "/" : folder + "/";
    while (dirent* entry = ::readdir(dir)) {
        std::string hostName = entry->d_name;
        if (hostName == "." || hostName == "..") continue;
        std::u16string name = device::PlatformPathFromHost(hostName);
        // A name must fit cFileName with its terminator; a longer one would be cut short and no
        // longer name the file, so it is left out.
        if (name.size() >= MAX_PATH || !device::MatchesWildcard(namePattern, name)) continue;
        search->entries.push_back({prefix + hostName, std::move(name)});
    }
    ::closedir(dir);
    // readdir promises no order. The prefix is the same for every entry, so this compares names
    // byte by byte, with "B" ahead of "a".
    std::sort(search->entries.begin(), search->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.hostPath < b.hostPath; });

    // The first entry is delivered before a handle exists, so a search without matches leaves
    // nothing in the table to close.
    if (!NextEntry(*search, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::uintptr_t value = device::NewHandleValue();
    {
        std::lock_guard lock(searchesLock);
        Searches()[value] = std::move(search);
    }
    SetLastError(ERROR_SUCCESS);
    return HandleFromValue<HANDLE>(value);
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    std::shared_ptr<Search> search = FindSearch(find);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!NextEntry(*search, data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    std::lock_guard lock(searchesLock);
    if (Searches().erase(device::StripHandleFlag(HandleValue(find))) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
