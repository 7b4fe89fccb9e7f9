// Owns one POSIX file descriptor and closes it once.
#pragma once

#include <unistd.h>

#include <utility>

namespace device {

// Move-only, so a descriptor passes from one owner to the next; -1 means none is held.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    void Reset(int replacement = -1) {
        // The old descriptor is closed before the new one is stored, so the replacement must not
        // be the one already held: it would be closed and then kept.
        if (fd >= 0) ::close(fd);
        fd = replacement;
    }

private:
    int fd = -1;
};

}  // namespace device
