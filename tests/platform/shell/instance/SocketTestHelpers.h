// Raw socket ends for driving one side of the channel by hand in tests.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/instance/FrameCodec.h"
#include "platform/shell/instance/UniqueFd.h"

namespace device::testing {

inline sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

inline UniqueFd ConnectTo(const std::string& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address = AddressOf(path);
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
    return fd;
}

// A socket at path that listens but that no one serves.
inline UniqueFd ListenAt(const std::string& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address = AddressOf(path);
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd.Get(), 4) != 0)
        return UniqueFd();
    return fd;
}

inline void WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

inline std::vector<std::uint8_t> Encode(const Frame& frame) { return EncodeFrame(frame).value_or(std::vector<std::uint8_t>{}); }

// What a raw peer reads back: the frames that arrived, and whether the other side hung up.
struct Received {
    std::vector<Frame> frames;
    bool closed = false;
};

inline Received ReadFrames(int fd, std::size_t wanted, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    Received received;
    std::vector<std::uint8_t> buffer;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received.frames.size() < wanted) {
        DecodeResult decoded = DecodeFrame(buffer);
        if (decoded.status == DecodeStatus::Complete) {
            received.frames.push_back(decoded.frame);
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(decoded.consumed));
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        std::uint8_t chunk[4096];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            received.closed = true;
            break;
        }
        buffer.insert(buffer.end(), chunk, chunk + n);
    }
    return received;
}

// True when the peer has hung up (reads end of stream or a reset).
inline bool PeerHungUp(int fd) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 2000) <= 0) return false;
    std::uint8_t byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Accepts one connection on a listening socket, reads what the client sends, answers with reply
// (if any) and hangs up.
class OneShotServer {
public:
    OneShotServer(const std::string& path, std::optional<std::vector<std::uint8_t>> reply)
        : listener(ListenAt(path)), thread([this, reply] { Serve(reply); }) {}
    ~OneShotServer() { thread.join(); }

private:
    void Serve(const std::optional<std::vector<std::uint8_t>>& reply) {
        pollfd entry{listener.Get(), POLLIN, 0};
        if (::poll(&entry, 1, 5000) <= 0) return;
        UniqueFd client(::accept(listener.Get(), nullptr, nullptr));
        Received request = ReadFrames(client.Get(), 1);
        if (reply) WriteAll(client.Get(), *reply);
        // Let the client read the reply before the hang-up reaches it.
        ReadFrames(client.Get(), 1, std::chrono::milliseconds(500));
    }

    UniqueFd listener;
    std::thread thread;
};

}  // namespace device::testing
