#include "platform/kernel/files/FileObjects.h"

#include <unistd.h>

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

std::shared_ptr<FileObject> TakeFileObject(HANDLE handle) {
    std::lock_guard lock(tableLock);
    auto found = Table().find(StripHandleFlag(HandleValue(handle)));
    if (found == Table().end()) return nullptr;
    std::shared_ptr<FileObject> file = std::move(found->second);
    Table().erase(found);
    return file;
}

}  // namespace device
