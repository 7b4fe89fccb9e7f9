/*
 * Gives callers a handle through which to write a file's new text, then either puts that text in
 * the target's place or drops it. Creation turns the flags and path into a HostReplacement and
 * hangs it on a FileObject that works on the same descriptor. Commit and abandon accept only a
 * handle whose object carries a replacement, and both take the object from its handle, so even a
 * failed commit ends it.
 */
#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/files/FileObjects.h"
#include "platform/kernel/files/HostPaths.h"

HANDLE CreateReplacementFileW(LPCWSTR target) { return CreateReplacementFileExW(target, 0); }

HANDLE CreateReplacementFileExW(LPCWSTR target, DWORD flags) {
    if ((flags & ~(REPLACEMENT_NEW_ONLY | REPLACEMENT_KEEP_BACKUP)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    device::ReplaceFlags options = device::ReplaceFlags::None;
    if (flags & REPLACEMENT_NEW_ONLY) options = options | device::ReplaceFlags::NewOnly;
    if (flags & REPLACEMENT_KEEP_BACKUP) options = options | device::ReplaceFlags::KeepBackup;
    std::string hostPath;
    if (DWORD error = device::HostPathForCall(target, hostPath); error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    auto replacement = std::make_unique<device::HostReplacement>();
    if (DWORD error = replacement->Open(hostPath, options); error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<device::FileObject>();
    // Borrowed: the replacement owns this descriptor and closes it. Both values are read before
    // the replacement is moved away below.
    file->descriptor = replacement->Descriptor();
    file->hostPath = replacement->WritePath();
    file->canRead = true;
    file->canWrite = true;
    file->replacement = std::move(replacement);
    // It is flushed to the disk before it replaces the target.
    file->buffer.WriteBehind();
    HANDLE handle = device::AddFileObject(std::move(file));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL CommitReplacementFile(HANDLE handle) {
    std::shared_ptr<device::FileObject> file = device::FindFileObject(handle);
    if (!file || !file->replacement) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    file = device::TakeFileObject(handle);
    DWORD error = device::TakeCommitFault();
    // Buffered bytes must reach the descriptor before Commit flushes it; if they cannot, the
    // replacement is abandoned and the target keeps its old bytes.
    if (error == ERROR_SUCCESS && !file->buffer.Settle(file->descriptor, file->hostPath)) error = GetLastError();
    if (error != ERROR_SUCCESS) {
        file->replacement->Abandon();
    } else {
        error = file->replacement->Commit();
    }
    // Either branch has closed the descriptor, and its number may soon belong to another file.
    file->descriptor = -1;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

void AbandonReplacementFile(HANDLE handle) {
    std::shared_ptr<device::FileObject> file = device::FindFileObject(handle);
    if (!file || !file->replacement) return;
    device::TakeFileObject(handle);
    file->replacement->Abandon();
}
