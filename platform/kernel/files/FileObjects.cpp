#include "platform/kernel/files/FileObjects.h"

#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/kernel/HandleValues.h"

namespace device {
namespace {

std::mutex tableLock;
// Bumped by every removal from the table: a thread's last-used file is good while it is unchanged.
std::atomic<std::uint64_t> removals{0};

// The file a thread used last, so that a stream of reads or writes takes neither the lock nor a
// lookup nor a reference count per call. It keeps its file alive; a removal on this thread lets go
// of it at once, on another at this thread's next lookup.
struct LastUsed {
    std::uintptr_t value = 0;
    std::uint64_t removals = 0;
    std::shared_ptr<FileObject> file;
};
thread_local LastUsed lastUsed;

std::map<std::uintptr_t, std::shared_ptr<FileObject>>& Table() {
    static std::map<std::uintptr_t, std::shared_ptr<FileObject>> table;
    return table;
}

}  // namespace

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

FileObject* UseFileObject(HANDLE handle) {
    const std::uintptr_t value = StripHandleFlag(HandleValue(handle));
    if (lastUsed.file && lastUsed.value == value && lastUsed.removals == removals.load(std::memory_order_acquire)) {
        return lastUsed.file.get();
    }
    std::lock_guard lock(tableLock);
    auto found = Table().find(value);
    if (found == Table().end()) return nullptr;
    lastUsed = LastUsed{value, removals.load(std::memory_order_relaxed), found->second};
    return lastUsed.file.get();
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
        removals.fetch_add(1, std::memory_order_release);
    }
    if (lastUsed.value == value) lastUsed = LastUsed{};
    return file;
}

}  // namespace device
