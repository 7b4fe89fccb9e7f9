// An input stream buffer over a descriptor whose buffered bytes can be seen (in_avail), so that a
// reader knows when it would block and can sleep on the descriptor with everything else instead.
#pragma once

#include <unistd.h>

#include <array>
#include <cerrno>
#include <streambuf>

namespace device {

class DescriptorStreamBuffer : public std::streambuf {
public:
    explicit DescriptorStreamBuffer(int fd) : fd(fd) {}
    int Descriptor() const { return fd; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t got;
        do {
            got = ::read(fd, buffer.data(), buffer.size());
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return traits_type::eof();
        setg(buffer.data(), buffer.data(), buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd;
    std::array<char, 4096> buffer{};
};

}  // namespace device
