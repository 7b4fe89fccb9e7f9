#include "platform/kernel/files/FileObjects.h"

#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/kernel/HandleValues.h"

namespace device {
namespace {

std::mutex tableLock;

std::map<std::uintptr_t, std::shared_ptr<FileObject>>& Table() {
    static std::map<std::uintptr_t, std::shared_ptr<FileObject>> table;
    return table;
}

// The reference that keeps the thread's last-used file alive, beside the plain check. A removal on
// this thread lets go of the file at once, on another at this thread's next lookup.
struct LastUsedReference {
    std::shared_ptr<FileObject> file;
    // The thread's teardown lets go of the file; nothing may find it through the check after that.
    ~LastUsedReference() { lastUsedFile = LastUsedFile{}; }
};
thread_local LastUsedReference lastUsedReference;

void Remember(std::uintptr_t value, std::uint64_t seenRemovals, std::shared_ptr<FileObject> file) {
    lastUsedFile = LastUsedFile{value, seenRemovals, file.get()};
    lastUsedReference.file = std::move(file);
}

}  // namespace

std::atomic<std::uint64_t> fileRemovals{0};
constinit thread_local LastUsedFile lastUsedFile;

FileObject* LookUpAndRemember(std::uintptr_t value) {
    std::lock_guard lock(tableLock);
    auto found = Table().find(value);
    if (found == Table().end()) return nullptr;
    Remember(value, fileRemovals.load(std::memory_order_relaxed), found->second);
    return lastUsedFile.file;
}

FileObject::~FileObject() {
    if (replacement) {
        replacement->Abandon();
    } else if (descriptor >= 0) {
        buffer.Settle(descriptor, hostPath);
        ::close(descriptor);
    }
}

HANDLE AddFileObject(std::shared_ptr<FileObject> file) {
    std::uintptr_t value = NewHandleValue();
    std::lock_guard lock(tableLock);
    Table()[value] = std::move(file);
    return HandleFromValue<HANDLE>(value);
}

std::shared_ptr<FileObject> FindFileObject(HANDLE handle) {
    std::lock_guard lock(tableLock);
    auto found = Table().find(StripHandleFlag(HandleValue(handle)));
    return found == Table().end() ? nullptr : found->second;
}

std::shared_ptr<FileObject> TakeFileObject(HANDLE handle) {
    const std::uintptr_t value = StripHandleFlag(HandleValue(handle));
    std::shared_ptr<FileObject> file;
    {
        std::lock_guard lock(tableLock);
        auto found = Table().find(value);
        if (found == Table().end()) return nullptr;
        file = std::move(found->second);
        Table().erase(found);
        fileRemovals.fetch_add(1, std::memory_order_release);
    }
    if (lastUsedFile.value == value) Remember(0, 0, nullptr);
    return file;
}

}  // namespace device
