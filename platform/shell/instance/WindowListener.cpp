/*
 * Accepts connections on one window's socket, assembles their bytes into frames and hands on the
 * requests that need the window's answer. Poll accepts first, then reads each connection; a Query
 * is answered on the spot from the names given to SetIdentity, while other requests are returned
 * with their connection's id. The caller passes that id to Reply, and must do so before the next
 * Poll if the peer has already closed its end. Connections are marked finished while the list is
 * walked and erased afterwards.
 */
#include "platform/shell/instance/WindowListener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/shell/instance/PeerCredentials.h"

namespace device {

namespace {

// A handful of peers at a time is all a single-instance hand-over needs; beyond that the peer idle
// the longest makes room, so a flood can neither exhaust descriptors nor lock out a real start.
constexpr std::size_t MaxConnections = 8;
// Bytes read from one connection per poll, so one busy peer cannot hold up the UI thread.
constexpr std::size_t ReadBudget = 2 * MaxFrameBytes;

bool IsRequest(FrameType type) {
    return type == FrameType::Query || type == FrameType::CopyData || type == FrameType::Foreground;
}

}  // namespace

std::unique_ptr<WindowListener> WindowListener::Open(const std::string& folder, const std::string& name, uid_t userId,
                                                     std::chrono::milliseconds timeout, int& error) {
    error = 0;
    std::string finalPath = folder + "/" + name;
    std::string temporaryPath = folder + "/." + name + ".tmp";
    sockaddr_un address;
    // The order matters: both paths are checked for length, but the second call leaves the
    // temporary path in address, and that is the one bind() needs.
    if (!MakeSocketAddress(finalPath, address) || !MakeSocketAddress(temporaryPath, address)) {
        error = ENAMETOOLONG;
        return nullptr;
    }
    UniqueFd fd = NewStreamSocket();
    if (!fd) {
        error = errno;
        return nullptr;
    }
    ::unlink(temporaryPath.c_str());
    // The final name appears only after listen() has succeeded, so a peer that finds it can
    // connect. rename() also replaces a socket left under that name.
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.Get(), 16) != 0 || ::rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
        // Saved before unlink(), which may overwrite errno.
        error = errno;
        ::unlink(temporaryPath.c_str());
        return nullptr;
    }
    return std::unique_ptr<WindowListener>(new WindowListener(std::move(fd), std::move(finalPath), userId, timeout));
}

WindowListener::WindowListener(UniqueFd listenFd, std::string path, uid_t userId, std::chrono::milliseconds timeout)
    : listenFd(std::move(listenFd)), path(std::move(path)), userId(userId), timeout(timeout) {}

// Only the name is removed here; the listening descriptor and the accepted ones close when the
// members are destroyed.
WindowListener::~WindowListener() { ::unlink(path.c_str()); }

void WindowListener::SetIdentity(std::u16string newClassName, std::u16string newTitle) {
    className = std::move(newClassName);
    title = std::move(newTitle);
}

void WindowListener::AppendPollFds(std::vector<pollfd>& fds) const {
    fds.push_back({listenFd.Get(), POLLIN, 0});
    for (const Connection& connection : connections) fds.push_back({connection.fd.Get(), POLLIN, 0});
}

std::vector<ListenerRequest> WindowListener::Poll(ChannelClock::time_point now) {
    AcceptPending(now);
    std::vector<ListenerRequest> requests;
    for (Connection& connection : connections) {
        ReadFrom(connection, now, requests);
        // Tested after reading, so a frame that has already arrived renews the deadline before it
        // is judged.
        if (!connection.finished && now >= connection.deadline) connection.finished = true;
    }
    // A connection with a request still to answer stays until its reply is written.
    std::erase_if(connections, [&](const Connection& connection) {
        // A finished connection is kept for this round only: it is not read again, so the next
        // Poll finds no request for it and erases it.
        return connection.finished && std::none_of(requests.begin(), requests.end(), [&](const ListenerRequest& r) {
                   return r.connection == connection.id;
               });
    });
    return requests;
}

void WindowListener::AcceptPending(ChannelClock::time_point now) {
    for (;;) {
        UniqueFd fd(::accept4(listenFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            // An interrupted call or a peer that gave up while queued says nothing about the rest
            // of the queue. Other errors, including an empty queue, end the round.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // A refused peer's descriptor is closed as fd leaves scope, before it takes up a
        // connection slot.
        if (CheckPeer(fd.Get(), userId) != PeerVerdict::SameUser) continue;
        if (connections.size() >= MaxConnections) {
            // The deadline moves with every frame, so the earliest belongs to the longest idle.
            connections.erase(std::min_element(connections.begin(), connections.end(),
                                               [](const Connection& a, const Connection& b) { return a.deadline < b.deadline; }));
        }
        Connection connection;
        // Ids count up and are not reused, so a late Reply to a dropped connection finds nothing
        // instead of reaching a newer peer.
        connection.id = nextConnection++;
        connection.fd = std::move(fd);
        connection.deadline = now + timeout;
        connections.push_back(std::move(connection));
    }
}

void WindowListener::ReadFrom(Connection& connection, ChannelClock::time_point now,
                              std::vector<ListenerRequest>& requests) {
    std::size_t budget = ReadBudget;
    std::uint8_t chunk[4096];
    while (!connection.finished && budget > 0) {
        // The read is cut to the remaining budget; bytes beyond it stay in the socket for the next
        // Poll.
        ssize_t got = ::recv(connection.fd.Get(), chunk, std::min(sizeof chunk, budget), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // End of stream or an error: what was complete is still answered, the rest is dropped.
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) connection.finished = true;
            break;
        }
        budget -= static_cast<std::size_t>(got);
        connection.buffer.insert(connection.buffer.end(), chunk, chunk + got);

        // One read may complete several frames or none. Complete ones are taken from the front of
        // the buffer, and a partial one waits there for more bytes.
        for (;;) {
            DecodeResult decoded = DecodeFrame(connection.buffer);
            if (decoded.status == DecodeStatus::NeedMore) break;
            if (decoded.status == DecodeStatus::Malformed || !IsRequest(decoded.frame.type)) {
                // Ends the outer loop as well, so nothing after a bad frame is read. Requests
                // decoded before it remain in the list.
                connection.finished = true;
                break;
            }
            connection.buffer.erase(connection.buffer.begin(),
                                    connection.buffer.begin() + static_cast<std::ptrdiff_t>(decoded.consumed));
            // Only a complete request moves the deadline; a peer that sends a frame byte by byte
            // still runs out of time.
            connection.deadline = now + timeout;
            if (decoded.frame.type == FrameType::Query) {
                auto reply = EncodeFrame(IdentityFrame(className, title));
                std::size_t sent = 0;
                // The unsent rest of a reply is not stored anywhere, so a partly written one
                // cannot be continued and the connection is dropped.
                if (!reply || SendSome(connection.fd.Get(), *reply, sent) != IoStatus::Done) connection.finished = true;
            } else {
                requests.push_back({connection.id, std::move(decoded.frame)});
            }
        }
    }
}

WindowListener::Connection* WindowListener::Find(std::uint64_t id) {
    auto found = std::find_if(connections.begin(), connections.end(),
                              [&](const Connection& connection) { return connection.id == id; });
    return found == connections.end() ? nullptr : &*found;
}

bool WindowListener::Reply(std::uint64_t id, const Frame& frame) {
    Connection* connection = Find(id);
    if (!connection) return false;
    auto bytes = EncodeFrame(frame);
    std::size_t sent = 0;
    bool written = bytes && SendSome(connection->fd.Get(), *bytes, sent) == IoStatus::Done;
    // A finished connection was kept just for this reply. An unfinished one stays open for further
    // requests if the write went through.
    if (!written || connection->finished)
        std::erase_if(connections, [&](const Connection& c) { return c.id == id; });
    return written;
}

}  // namespace device
