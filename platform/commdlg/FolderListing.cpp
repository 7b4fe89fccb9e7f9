/*
 * Walks a folder once with a find handle and splits what it meets into two vectors, so that each
 * can be sorted alone and the folders put ahead of the files. The type filter is asked about files
 * only, which keeps subfolders reachable whatever type is chosen. The other functions turn an
 * entry into its row text and judge a path by its attributes.
 */
#include "platform/commdlg/FolderListing.h"

#include <algorithm>

#include "platform/api/kernel.h"
#include "platform/commdlg/FileNameRules.h"
#include "platform/user/controls/ListBoxModel.h"

namespace device {

namespace {

bool ByName(const FolderEntry& a, const FolderEntry& b) { return CompareListText(a.name, b.name) < 0; }

}  // namespace

std::vector<FolderEntry> ListFolder(const std::u16string& folder, const std::vector<FileFilter>& filters,
                                    std::size_t chosen) {
    std::vector<FolderEntry> folders;
    std::vector<FolderEntry> files;
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = JoinFolderAndName(folder, u"*");
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    // A folder that can't be searched is not reported as an error: the list then holds the way up
    // at most.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = found.cFileName;
            if (name == u"." || name == u".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(FolderEntry{FolderEntry::Kind::Folder, name});
            } else if (PassesFilter(filters, chosen, name)) {
                files.push_back(FolderEntry{FolderEntry::Kind::File, name});
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    std::sort(folders.begin(), folders.end(), ByName);
    std::sort(files.begin(), files.end(), ByName);
    std::vector<FolderEntry> entries;
    // For "\Docs" FolderOfPath gives "\", which is not empty, so the row is added; the root needs
    // its own test.
    if (folder != u"\\" && !FolderOfPath(folder).empty()) entries.push_back(FolderEntry{FolderEntry::Kind::Parent, u".."});
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

std::u16string EntryLabel(const FolderEntry& entry) {
    switch (entry.kind) {
        case FolderEntry::Kind::Parent: return u"[..] Up one folder";
        case FolderEntry::Kind::Folder: return u"[" + entry.name + u"]";
        case FolderEntry::Kind::File: return entry.name;
    }
    return entry.name;
}

bool IsExistingFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The failure value has all its bits set, so the directory bit alone would make a missing path
    // look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace device
