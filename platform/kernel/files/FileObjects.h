// The table behind file handles: each open file is a host descriptor, or a replacement in progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/api/types.h"
#include "platform/kernel/HandleValues.h"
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

// The file a thread used last, so that a stream of reads or writes takes neither the lock nor a
// lookup nor a reference count per call: the check is plain data, a bare thread-relative load, and
// inline, as a reader may read 64 bytes at a time.
struct LastUsedFile {
    std::uintptr_t value = 0;
    std::uint64_t removals = 0;
    FileObject* file = nullptr;
};
extern constinit thread_local LastUsedFile lastUsedFile;
// Bumped by every removal from the table: a thread's last-used file is good while it is unchanged.
extern std::atomic<std::uint64_t> fileRemovals;
// The lookup behind UseFileObject when the thread's last file is not the one asked for.
FileObject* LookUpAndRemember(std::uintptr_t value);

HANDLE AddFileObject(std::shared_ptr<FileObject> file);
// Null when the handle is not an open file.
std::shared_ptr<FileObject> FindFileObject(HANDLE handle);
// The same for one call that reads or writes: no reference is taken, so the file stays valid only
// until the handle is closed.
inline FileObject* UseFileObject(HANDLE handle) {
    const std::uintptr_t value = StripHandleFlag(HandleValue(handle));
    const LastUsedFile& last = lastUsedFile;
    if (last.file && last.value == value && last.removals == fileRemovals.load(std::memory_order_acquire)) return last.file;
    return LookUpAndRemember(value);
}

// Removes the handle from the table and returns its file, null when it was not one.
std::shared_ptr<FileObject> TakeFileObject(HANDLE handle);

}  // namespace device
