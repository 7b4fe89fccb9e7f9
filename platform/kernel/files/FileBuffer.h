// Reading ahead and gathering small writes for one open file, so that a caller reading 64 bytes or
// writing a line at a time does not pay a system call each time. The host position of the
// descriptor runs ahead of the caller's while read-ahead is held, and behind it while writes wait;
// Settle puts the two back in step before anything else looks at the descriptor.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/api/types.h"

namespace device {

class FileBuffer {
public:
    // False with the last error set; done holds what was delivered before the failure.
    bool Read(int descriptor, const std::string& hostPath, char* out, DWORD count, DWORD& done) {
        // Most small reads are a copy out of the read-ahead.
        if (count != 0 && !writing && end - begin >= count) {
            std::memcpy(out, data.get() + begin, count);
            begin += count;
            done = count;
            return true;
        }
        return ReadBeyondHeld(descriptor, hostPath, out, count, done);
    }
    // Takes all of data or fails with the last error set (a failed flush of earlier writes included).
    bool Write(int descriptor, const std::string& hostPath, const char* data, DWORD count);
    // Writes what waits and gives back unread read-ahead. False with the last error set when
    // waiting writes could not all be written; they are dropped then.
    bool Settle(int descriptor, const std::string& hostPath);
    // Devices and other files that are not regular files see every call as it comes.
    void PassThrough() { passThrough = true; }
    // For a file that will be flushed to the disk when complete: the system is asked to start
    // writing it out as it grows, so the disk works while the writer does and the flush is short.
    void WriteBehind() { writeBehind = true; }

private:
    static constexpr std::size_t Capacity = 64 * 1024;
    static constexpr std::size_t WriteBehindStep = 8 * 1024 * 1024;
    bool Reserve();
    bool ReadBeyondHeld(int descriptor, const std::string& hostPath, char* out, DWORD count, DWORD& done);
    bool WriteOut(int descriptor, const std::string& hostPath, const char* bytes, std::size_t count);

    std::unique_ptr<char[]> data;
    std::size_t begin = 0;  // first unread byte of read-ahead
    std::size_t end = 0;    // end of read-ahead, or of waiting writes
    bool writing = false;
    bool passThrough = false;
    bool writeBehind = false;
    std::size_t sinceWriteBehind = 0;  // bytes written since the system was last asked
};

}  // namespace device
