/*
 * Puts one buffer between small reads or writes and a host descriptor. The same memory holds
 * either read-ahead or bytes not yet written, and the writing flag tells which. Settle empties it
 * when the direction changes or a write does not fit, bringing the host offset in line with the
 * caller's position. Large transfers, and those made when no buffer can be allocated, go straight
 * to the descriptor.
 */
#include "platform/kernel/files/FileBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostIo.h"

namespace device {

namespace {

// One read() that retries on signals; -1 with errno on failure.
ssize_t ReadOnce(int descriptor, char* out, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(descriptor, out, count);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool WriteAll(int descriptor, const std::string& hostPath, const char* data, std::size_t count) {
    if (WriteFully(descriptor, data, count) != 0) {
        SetLastErrorFromErrno(hostPath, IoKind::Write);
        return false;
    }
    return true;
}

}  // namespace

bool FileBuffer::Reserve() {
    // Allocated on first need; a failure leaves data null, and callers then work unbuffered.
    if (!data) data.reset(new (std::nothrow) char[Capacity]);
    return data != nullptr;
}

bool FileBuffer::WriteOut(int descriptor, const std::string& hostPath, const char* bytes, std::size_t count) {
    if (!WriteAll(descriptor, hostPath, bytes, count)) return false;
    if (!writeBehind) return true;
    sinceWriteBehind += count;
    if (sinceWriteBehind >= WriteBehindStep) {
        sinceWriteBehind = 0;
        // Only a request: an error writing the pages out is reported by the flush that follows.
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    return true;
}

bool FileBuffer::Settle(int descriptor, const std::string& hostPath) {
    const std::size_t held = end - begin;
    const bool wasWriting = writing;
    // The state is cleared before the I/O, so held bytes are not offered again if it fails.
    begin = end = 0;
    writing = false;
    if (held == 0) return true;
    if (wasWriting) return WriteOut(descriptor, hostPath, data.get(), held);
    // The host offset is past the whole read-ahead. If 100 bytes were read and the caller took 30,
    // this steps back 70.
    if (::lseek(descriptor, -static_cast<off_t>(held), SEEK_CUR) < 0) {
        SetLastErrorFromErrno(hostPath);
        return false;
    }
    return true;
}

bool FileBuffer::ReadBeyondHeld(int descriptor, const std::string& hostPath, char* out, DWORD count, DWORD& done) {
    done = 0;
    // Pending writes go out first, so that the read sees them and starts after them.
    if (writing && !Settle(descriptor, hostPath)) return false;
    while (done < count) {
        if (begin < end) {
            const std::size_t take = std::min<std::size_t>(end - begin, count - done);
            std::memcpy(out + done, data.get() + begin, take);
            begin += take;
            done += static_cast<DWORD>(take);
            continue;
        }
        const std::size_t wanted = count - done;
        // A large read goes straight to the caller; a small one fills the read-ahead.
        const bool direct = passThrough || wanted >= Capacity || !Reserve();
        const ssize_t n = direct ? ReadOnce(descriptor, out + done, wanted) : ReadOnce(descriptor, data.get(), Capacity);
        if (n < 0) {
            SetLastErrorFromErrno(hostPath, IoKind::Read);
            return false;
        }
        // End of file is a success with done below count. On a failure, done still tells how many
        // bytes were delivered.
        if (n == 0) break;
        if (direct) {
            done += static_cast<DWORD>(n);
        } else {
            begin = 0;
            end = static_cast<std::size_t>(n);
        }
    }
    return true;
}

bool FileBuffer::Write(int descriptor, const std::string& hostPath, const char* bytes, DWORD count) {
    // Drops any read-ahead, so the new bytes land where the caller stopped reading.
    if (!writing && !Settle(descriptor, hostPath)) return false;
    if (end + count > Capacity && !Settle(descriptor, hostPath)) return false;
    // A count of Capacity or more finds the buffer already emptied by the check above, so earlier
    // bytes reach the file first.
    if (passThrough || count >= Capacity || !Reserve()) return WriteOut(descriptor, hostPath, bytes, count);
    std::memcpy(data.get() + end, bytes, count);
    end += count;
    // From here the bytes exist only in memory, and an error in writing them shows up in a later
    // call that settles the buffer.
    writing = true;
    return true;
}

}  // namespace device
