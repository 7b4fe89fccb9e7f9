// Host descriptor calls shared by the file calls and the settings store: an open that a named pipe
// cannot hang, and a write that delivers everything across signals and partial writes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace device {

// Opens without blocking, refuses a named pipe (and a file it cannot describe) with EACCES, then
// puts the descriptor back to blocking I/O. The descriptor with `info` filled in, or -1 with errno.
int OpenWithoutHanging(const std::string& hostPath, int flags, mode_t mode, struct stat& info);

// 0 once all `count` bytes are written, else the errno of the write that failed (left in errno too).
int WriteFully(int descriptor, const char* data, std::size_t count);

// Copies from `from`'s position to its end, onto `to` at its position: 0, else the failing errno.
int CopyFully(int from, int to);

}  // namespace device
