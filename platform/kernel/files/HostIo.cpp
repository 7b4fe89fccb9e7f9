/*
 * Wraps host open, read and write so that callers need not handle named pipes, interrupted calls
 * or partial transfers themselves.
 */
#include "platform/kernel/files/HostIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace device {

int OpenWithoutHanging(const std::string& hostPath, int flags, mode_t mode, struct stat& info) {
    // Without O_NONBLOCK, opening a named pipe would wait for its other end. With it, a write-only
    // open that has no reader fails with ENXIO.
    int fd = ::open(hostPath.c_str(), flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        // Set after the close, which may itself change errno.
        errno = EACCES;
        return -1;
    }
    return fd;
}

int WriteFully(int descriptor, const char* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(descriptor, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked; the loop goes on from the first one not yet
        // written.
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int CopyFully(int from, int to) {
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (int error = WriteFully(to, chunk, static_cast<std::size_t>(n)); error != 0) return error;
    }
}

}  // namespace device
