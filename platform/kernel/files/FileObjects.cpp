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

std::map<std::uintptr_t, std::shared_ptr<FileObject>>& Table() {
    static std::map<std::uintptr_t, std::shared_ptr<FileObject>> table;
    return table;
}

// The file a thread used last, so that a stream of reads or writes takes neither the lock nor a
// lookup nor a reference count per call. The check is plain data, so reaching it is a bare
// thread-relative load; the reference that keeps the file alive lives beside it. A removal on this
// thread lets go of the file at once, on another at this thread's next lookup.
struct LastUsed {
    std::uintptr_t value = 0;
    std::uint64_t removals = 0;
    FileObject* file = nullptr;
};
constinit thread_local LastUsed lastUsed;
struct LastUsedReference {
    std::shared_ptr<FileObject> file;
    // The thread's teardown lets go of the file; nothing may find it through the check after that.
    ~LastUsedReference() { lastUsed = LastUsed{}; }
};
thread_local LastUsedReference lastUsedReference;

void Remember(std::uintptr_t value, std::uint64_t seenRemovals, std::shared_ptr<FileObject> file) {
    lastUsed = LastUsed{value, seenRemovals, file.get()};
    lastUsedReference.file = std::move(file);
}

// The lookup behind UseFileObject when the thread's last file is not the one asked for.
[[gnu::noinline]] FileObject* LookUpAndRemember(std::uintptr_t value) {
    std::lock_guard lock(tableLock);
    auto found = Table().find(value);
    if (found == Table().end()) return nullptr;
    Remember(value, removals.load(std::memory_order_relaxed), found->second);
    return lastUsed.file;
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
        return lastUsed.file;
    }
    return LookUpAndRemember(value);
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
    if (lastUsed.value == value) Remember(0, 0, nullptr);
    return file;
}

}  // namespace device
