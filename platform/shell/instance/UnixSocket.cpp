/*
 * Builds socket addresses and sockets, turns deadlines into poll() time-outs and sends bytes
 * without waiting.
 */
#include "platform/shell/instance/UnixSocket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace device {

bool MakeSocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path exactly as long as sun_path is refused too, so the zeroed array keeps a terminating
    // NUL.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

UniqueFd NewStreamSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

int MillisecondsUntil(ChannelClock::time_point deadline) {
    // Rounded up, so 0.4 ms left gives 1 and a poll() loop does not spin on a zero time-out just
    // before the deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ChannelClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// sent is both input and output: after WouldBlock a caller can pass it back unchanged, and sending
// resumes at the first unsent byte.
IoStatus SendSome(int fd, std::span<const std::uint8_t> bytes, std::size_t& sent) {
    while (sent < bytes.size()) {
        ssize_t written = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return IoStatus::WouldBlock;
        if (written < 0 && (errno == EPIPE || errno == ECONNRESET)) return IoStatus::Closed;
        return IoStatus::Failed;
    }
    return IoStatus::Done;
}

}  // namespace device
