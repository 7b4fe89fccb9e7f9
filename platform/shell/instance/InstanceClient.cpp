/*
 * Carries out one request against one socket: connect, check who is listening, send the frame,
 * read the reply. Exchange runs these steps in order and stops at the first fault, which it
 * returns in place of a frame. When a send or receive would block, WaitFor sleeps in poll until
 * the descriptor is ready or time runs out. The deadline set at the start is handed to each of
 * these steps, so they share one time budget.
 */
#include "platform/shell/instance/InstanceClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/shell/instance/PeerCredentials.h"
#include "platform/shell/instance/UnixSocket.h"

namespace device {

namespace {

FrameType ReplyTypeFor(FrameType request) {
    return request == FrameType::Query ? FrameType::Identity : FrameType::Result;
}

// Waits for events on fd until the deadline; false on time-out.
bool WaitFor(int fd, short events, ChannelClock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, MillisecondsUntil(deadline));
        // Also true when poll reports only an error or hang-up; the socket call that follows then
        // finds out what happened.
        if (ready > 0) return true;
        if (ready == 0) return false;
        // A signal only cuts the wait short; the next round computes the remaining time from the
        // same deadline.
        if (errno != EINTR) return false;
    }
}

ClientFault Connect(int fd, const sockaddr_un& address, ChannelClock::time_point deadline) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return ClientFault::None;
        switch (errno) {
        case EINTR: continue;
        case ENOENT: return ClientFault::NoSocket;
        case ECONNREFUSED: return ClientFault::Refused;
        case EAGAIN:
            // The listener's backlog is full: it is alive but behind; try again until the deadline.
            if (ChannelClock::now() >= deadline) return ClientFault::Timeout;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        case EINPROGRESS: {
            // The connection is still being made. The socket turns writable when the attempt ends,
            // well or badly, and SO_ERROR then holds the outcome.
            if (!WaitFor(fd, POLLOUT, deadline)) return ClientFault::Timeout;
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return ClientFault::Failed;
            if (error == 0) return ClientFault::None;
            return error == ECONNREFUSED ? ClientFault::Refused : ClientFault::Failed;
        }
        default: return ClientFault::Failed;
        }
    }
}

ClientFault SendAll(int fd, const std::vector<std::uint8_t>& bytes, ChannelClock::time_point deadline) {
    // Kept across rounds, so that after a partial write sending goes on from where it stopped.
    std::size_t sent = 0;
    for (;;) {
        switch (SendSome(fd, bytes, sent)) {
        case IoStatus::Done: return ClientFault::None;
        case IoStatus::Closed: return ClientFault::Closed;
        case IoStatus::Failed: return ClientFault::Failed;
        case IoStatus::WouldBlock:
            if (!WaitFor(fd, POLLOUT, deadline)) return ClientFault::Timeout;
            break;
        }
    }
}

ClientReply ReceiveFrame(int fd, ChannelClock::time_point deadline) {
    std::vector<std::uint8_t> buffer;
    std::uint8_t chunk[4096];
    for (;;) {
        // Decoding is tried before each read, so the loop ends as soon as the frame is whole. A
        // reply of 5000 bytes needs at least two reads of up to 4096.
        DecodeResult decoded = DecodeFrame(buffer);
        if (decoded.status == DecodeStatus::Complete) return {ClientFault::None, std::move(decoded.frame)};
        if (decoded.status == DecodeStatus::Malformed) return {ClientFault::Malformed, {}};
        ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            buffer.insert(buffer.end(), chunk, chunk + got);
            continue;
        }
        if (got == 0) return {ClientFault::Closed, {}};
        if (errno == EINTR) continue;
        // Other errors, such as a reset connection, count as a hang-up, which InstanceChannel::Ask
        // answers by trying again.
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {ClientFault::Closed, {}};
        if (!WaitFor(fd, POLLIN, deadline)) return {ClientFault::Timeout, {}};
    }
}

}  // namespace

ClientReply Exchange(const std::string& socketPath, const Frame& request, uid_t userId,
                     std::chrono::milliseconds timeout) {
    auto deadline = ChannelClock::now() + timeout;
    // Encoded before a socket is opened, so an oversized request fails without disturbing the
    // listener.
    auto bytes = EncodeFrame(request);
    if (!bytes) return {ClientFault::TooLarge, {}};
    sockaddr_un address;
    if (!MakeSocketAddress(socketPath, address)) return {ClientFault::NoSocket, {}};
    UniqueFd socket = NewStreamSocket();
    if (!socket) return {ClientFault::Failed, {}};

    if (ClientFault fault = Connect(socket.Get(), address, deadline); fault != ClientFault::None) return {fault, {}};
    // Must come before SendAll: a listener of another user then never receives the request's
    // contents.
    switch (CheckPeer(socket.Get(), userId)) {
    case PeerVerdict::SameUser: break;
    case PeerVerdict::OtherUser: return {ClientFault::OtherUser, {}};
    case PeerVerdict::Unknown: return {ClientFault::Failed, {}};
    }
    if (ClientFault fault = SendAll(socket.Get(), *bytes, deadline); fault != ClientFault::None) return {fault, {}};
    ClientReply reply = ReceiveFrame(socket.Get(), deadline);
    if (reply.fault == ClientFault::None && reply.frame.type != ReplyTypeFor(request.type))
        return {ClientFault::UnexpectedReply, {}};
    return reply;
}

}  // namespace device
