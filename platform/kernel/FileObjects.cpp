#include "platform/kernel/FileObjects.h"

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

// A file is mostly read or written by many small calls in a row. Each thread remembers the last file
// it looked up, valid while no handle has been added or taken since; the object is held weakly, so a
// closed file is not kept open by the memory of it.
std::atomic<std::uint64_t> tableChanges{0};

struct RecentFile {
    std::uintptr_t value = 0;
    std::uint64_t changes = 0;
    std::weak_ptr<FileObject> file;
};

thread_local RecentFile recentFile;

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
    tableChanges.fetch_add(1, std::memory_order_release);
    return HandleFromValue<HANDLE>(value);
}

std::shared_ptr<FileObject> FindFileObject(HANDLE handle) {
    const std::uintptr_t value = StripHandleFlag(HandleValue(handle));
    RecentFile& recent = recentFile;
    if (value != 0 && recent.value == value && recent.changes == tableChanges.load(std::memory_order_acquire)) {
        if (std::shared_ptr<FileObject> file = recent.file.lock()) return file;
    }
    std::lock_guard lock(tableLock);
    auto found = Table().find(value);
    if (found == Table().end()) return nullptr;
    recent = RecentFile{value, tableChanges.load(std::memory_order_relaxed), found->second};
    return found->second;
}

std::shared_ptr<FileObject> TakeFileObject(HANDLE handle) {
    std::lock_guard lock(tableLock);
    auto found = Table().find(StripHandleFlag(HandleValue(handle)));
    if (found == Table().end()) return nullptr;
    std::shared_ptr<FileObject> file = std::move(found->second);
    Table().erase(found);
    tableChanges.fetch_add(1, std::memory_order_release);
    return file;
}

}  // namespace device
