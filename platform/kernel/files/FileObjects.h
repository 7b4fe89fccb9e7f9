// The table behind file handles: each open file is a host descriptor, or a replacement in progress.
#pragma once

#include <memory>
#include <string>

#include "platform/api/types.h"
#include "platform/kernel/files/FileBuffer.h"
#include "platform/kernel/files/HostReplacement.h"

namespace device {

struct FileObject {
    int descriptor = -1;
    std::string hostPath;
    bool canRead = false;
    bool canWrite = false;
    std::unique_ptr<HostReplacement> replacement;  // set for a file from CreateReplacementFileW
    FileBuffer buffer;

    FileObject() = default;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;
    // Writes what waits and closes the descriptor; a replacement left open is abandoned.
    ~FileObject();
};

HANDLE AddFileObject(std::shared_ptr<FileObject> file);
// Null when the handle is not an open file.
std::shared_ptr<FileObject> FindFileObject(HANDLE handle);
// The same for one call that reads or writes: no reference is taken, so the file stays valid only
// until the handle is closed.
FileObject* UseFileObject(HANDLE handle);
// Removes the handle from the table and returns its file, null when it was not one.
std::shared_ptr<FileObject> TakeFileObject(HANDLE handle);

}  // namespace device
