// The answering side of the channel for one published window: a listening socket in the socket
// folder and the connections it has accepted. Everything here is non-blocking and meant to be
// polled from the UI thread's idle time; a peer that is not this user, sends a malformed or
// oversized frame, or does not finish a frame within the time-out is dropped.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/instance/FrameCodec.h"
#include "platform/shell/instance/UnixSocket.h"

namespace device {

// A CopyData or Foreground frame waiting for the window's answer; Query is answered inside Poll.
struct ListenerRequest {
    std::uint64_t connection = 0;
    Frame frame;
};

class WindowListener {
public:
    // Binds the socket under a temporary name and renames it into place once it listens, so a
    // socket that refuses connections always belongs to a process that is gone.
    static std::unique_ptr<WindowListener> Open(const std::string& folder, const std::string& name, uid_t userId,
                                                std::chrono::milliseconds timeout, int& error);
    ~WindowListener();
    WindowListener(const WindowListener&) = delete;
    WindowListener& operator=(const WindowListener&) = delete;

    void SetIdentity(std::u16string className, std::u16string title);
    const std::u16string& ClassName() const { return className; }
    const std::string& Path() const { return path; }

    void AppendPollFds(std::vector<pollfd>& fds) const;
    std::vector<ListenerRequest> Poll(ChannelClock::time_point now);
    // False when the connection is gone or would not take the reply at once (it is dropped then).
    bool Reply(std::uint64_t connection, const Frame& frame);

    std::size_t ConnectionCount() const { return connections.size(); }

private:
    struct Connection {
        std::uint64_t id = 0;
        UniqueFd fd;
        std::vector<std::uint8_t> buffer;
        ChannelClock::time_point deadline;
        bool finished = false;  // to be dropped at the end of this poll
    };

    WindowListener(UniqueFd listenFd, std::string path, uid_t userId, std::chrono::milliseconds timeout);
    void AcceptPending(ChannelClock::time_point now);
    void ReadFrom(Connection& connection, ChannelClock::time_point now, std::vector<ListenerRequest>& requests);
    Connection* Find(std::uint64_t connection);

    UniqueFd listenFd;
    std::string path;
    uid_t userId;
    std::chrono::milliseconds timeout;
    std::u16string className;
    std::u16string title;
    std::vector<Connection> connections;
    std::uint64_t nextConnection = 1;
};

}  // namespace device
