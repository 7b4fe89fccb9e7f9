// How the windows of one user's processes reach each other: the device's cross-process window
// lookup, copy-data and set-foreground.
//
// Each top-level window of this process is published on a socket in the user's socket folder.
// Another process finds it by class name and title, and gets a handle of its own for it (a
// "remote" handle) through which it can send copy-data or ask for the window to come forward.
// Requests that arrive here are handed to the InstanceRequestHandler from Poll, which the window
// system calls from its idle time; nothing here blocks the UI thread for longer than a poll.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/instance/FrameCodec.h"
#include "platform/shell/instance/InstanceClient.h"
#include "platform/shell/instance/InstanceLock.h"
#include "platform/shell/instance/SocketFolder.h"

namespace device {

class WindowListener;

struct InstanceChannelSettings {
    std::string folder;
    uid_t userId = 0;
    std::chrono::milliseconds requestTimeout{2000};  // one request to another process, reply included
    std::chrono::milliseconds peerTimeout{500};      // a peer's frame must be complete within this
    std::chrono::milliseconds lockTimeout{5000};     // waiting for another starting instance
};

// The folder of DefaultSocketFolder() and this process's user.
InstanceChannelSettings DefaultInstanceChannelSettings();

enum class ForegroundScope { WindowOnly, WithOwnedWindows };

// Implemented by the window system: delivers a request of another process to a published window.
class InstanceRequestHandler {
public:
    virtual ~InstanceRequestHandler() = default;
    // data lives only for the duration of the call; the result goes back to the sender.
    virtual std::int64_t OnCopyData(std::uintptr_t window, std::uint64_t identifier,
                                    std::span<const std::uint8_t> data) = 0;
    virtual bool OnForeground(std::uintptr_t window, ForegroundScope scope) = 0;
};

class InstanceChannel {
public:
    explicit InstanceChannel(InstanceChannelSettings settings);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Not None: the socket folder was refused and the channel does nothing (finds nothing,
    // publishes nothing).
    FolderFault Fault() const { return fault; }
    const std::string& Folder() const { return settings.folder; }

    void SetHandler(InstanceRequestHandler* newHandler) { handler = newHandler; }

    // The window side. window is this process's handle value of a top-level window. Publishing
    // the first window also ends this process's start-up lock.
    bool Publish(std::uintptr_t window, std::u16string className, std::u16string title);
    void SetTitle(std::uintptr_t window, std::u16string title);
    void Unpublish(std::uintptr_t window);
    // What Poll has work for once readable: the published sockets and their connections.
    void AppendReadable(std::vector<int>& fds) const;
    // Serves what has arrived, waiting at most wait for something to arrive first.
    void Poll(std::chrono::milliseconds wait = std::chrono::milliseconds{0});

    // The asking side. FindWindow looks only at other processes (no value: any class or title;
    // class names compare without regard to ASCII case, titles exactly) and returns a remote
    // handle value, 0 when none matches. Until this process publishes a window, its first
    // FindWindow takes the user's start-up lock.
    std::uintptr_t FindWindow(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title);
    bool IsRemoteWindow(std::uintptr_t handle) const;
    // Empty when the window could not be reached or the data does not fit one frame.
    std::optional<std::int64_t> SendCopyData(std::uintptr_t remote, std::uint64_t identifier,
                                             std::span<const std::uint8_t> data);
    bool BringToFront(std::uintptr_t remote, ForegroundScope scope);

    // One line per request another process made of this one, in order: "copydata BYTES" or
    // "foreground". Kept only once asked for (by whoever prints it), and only the newest `limit` lines,
    // so a long-running instance does not grow with every hand-over.
    void KeepRequestLog(std::size_t limit);
    std::vector<std::string> ReceivedRequests() const { return {receivedRequests.begin(), receivedRequests.end()}; }
    bool HoldsStartLock() const { return startLock.Held(); }

private:
    std::uintptr_t RemoteHandleFor(const std::string& socketPath);
    const std::string* SocketOf(std::uintptr_t remote) const;
    void RemoveStaleEntry(const std::string& name);
    void Dispatch(std::uintptr_t window, std::uint64_t connection, const Frame& frame);
    void LogRequest(std::string line);
    ClientReply Ask(const std::string& socketPath, const Frame& request);

    InstanceChannelSettings settings;
    FolderFault fault = FolderFault::None;
    InstanceRequestHandler* handler = nullptr;
    std::map<std::uintptr_t, std::unique_ptr<WindowListener>> published;
    std::map<std::uintptr_t, std::string> remoteSockets;
    std::deque<std::string> receivedRequests;
    std::size_t requestLogLimit = 0;
    InstanceLock startLock;
    bool startLockTried = false;
    bool polling = false;
};

// The process's channel, on the default folder, made on first use. A refused folder is reported
// once on standard error.
InstanceChannel& Instances();

}  // namespace device
