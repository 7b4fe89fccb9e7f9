// What a file dialog shows of a folder: the way up, the subfolders, and the files of the chosen type.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/FileFilters.h"

namespace device {

struct FolderEntry {
    enum class Kind { Parent, Folder, File };
    Kind kind = Kind::File;
    std::u16string name;
};

// The parent first (none in the root), then folders, then the files that pass the filter, each part
// sorted by name without regard to case. Hidden entries are left out. Read through the kernel's
// find-file calls, so `folder` is a platform path. Throws std::bad_alloc.
std::vector<FolderEntry> ListFolder(const std::u16string& folder, const std::vector<FileFilter>& filters,
                                    std::size_t chosen);

// The text a list shows for the entry.
std::u16string EntryLabel(const FolderEntry& entry);

// Whether the path names an existing folder, or an existing entry of any kind.
bool IsExistingFolder(const std::u16string& path);
bool PathExists(const std::u16string& path);

}  // namespace device
