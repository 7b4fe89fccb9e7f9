/*
 * Publishes this process's windows as sockets, serves the requests that arrive on them, and finds
 * and messages the windows of other processes through theirs. Serving runs through Poll, which
 * gathers requests from the listeners and passes them to Dispatch, then to the handler and back as
 * a reply. Asking starts at FindWindow, which queries the sockets in the folder and turns a match
 * into a handle; SendCopyData and BringToFront accept only such handles and go through Ask. The
 * start lock ties the two sides together: FindWindow may take it, and a successful Publish lets it
 * go.
 */
#include "platform/shell/instance/InstanceChannel.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <thread>

#include "platform/kernel/HandleValues.h"
#include "platform/shell/instance/WindowListener.h"

namespace device {

namespace {

// Enough for every window a user could have open; a folder stuffed with more is not searched
// further, so a find stays bounded.
constexpr std::size_t MaxSocketsSearched = 64;

// What a file name in the socket folder says about its maker; the counter is checked but not kept.
struct SocketName {
    pid_t pid = 0;
    bool temporary = false;  // ".<pid>-<n>.sock.tmp": a listener not yet in place
};

// Names the channel makes: "<pid>-<counter>.sock" and, while binding, ".<pid>-<counter>.sock.tmp".
std::optional<SocketName> ParseSocketName(std::string_view name) {
    SocketName parsed;
    if (name.starts_with('.') && name.ends_with(".sock.tmp")) {
        parsed.temporary = true;
        // Drops the leading dot and the nine characters of ".sock.tmp": ".12-3.sock.tmp" has 14
        // characters, so 14 - 1 - 9 = 4 remain, "12-3".
        name = name.substr(1, name.size() - 1 - 9);
    } else if (name.ends_with(".sock")) {
        name = name.substr(0, name.size() - 5);
    } else {
        return std::nullopt;
    }
    auto dash = name.find('-');
    // Both sides of the dash need at least one character, so "-3" and "12-" are turned down.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return std::nullopt;
    long long pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    // from_chars stops at the first character that is not a digit, so comparing end with the dash
    // rejects "12x-3"; a number that overflows comes back as an error. A pid of 0 must not pass,
    // because kill would read it as the caller's process group.
    if (error != std::errc{} || end != name.data() + dash || pid <= 0) return std::nullopt;
    unsigned long long counter = 0;
    auto [counterEnd, counterError] = std::from_chars(name.data() + dash + 1, name.data() + name.size(), counter);
    if (counterError != std::errc{} || counterEnd != name.data() + name.size()) return std::nullopt;
    parsed.pid = static_cast<pid_t>(pid);
    return parsed;
}

// Signal 0 delivers nothing and only checks that the process exists. A failure with EPERM still
// means it exists, so ESRCH alone counts as gone.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

char16_t FoldAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

// This form of equal also compares lengths, so a prefix does not match; letters outside ASCII must
// be identical.
bool SameClassName(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// Sorted so that a search visits the sockets in the same order whatever order readdir gives. The
// order is by character, so "10-1.sock" comes before "9-1.sock". A folder that cannot be opened
// yields an empty list.
std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

InstanceChannelSettings DefaultInstanceChannelSettings() {
    InstanceChannelSettings settings;
    settings.folder = DefaultSocketFolder();
    // The effective id, because that is what SO_PEERCRED reports for a peer and the two are
    // compared.
    settings.userId = ::geteuid();
    return settings;
}

InstanceChannel::InstanceChannel(InstanceChannelSettings settings) : settings(std::move(settings)) {
    // The parameter hides the member and has been moved from, hence this->settings. fault is set
    // only here, so a refused folder disables the channel for its whole life.
    fault = OpenSocketFolder(this->settings.folder, this->settings.userId).fault;
}

// Defined here because destroying published needs the complete WindowListener, which the header
// only declares.
InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::Publish(std::uintptr_t window, std::u16string className, std::u16string title) {
    if (fault != FolderFault::None || published.contains(window)) return false;
    // Static, so a name is not used again after its window is unpublished; a failed Open uses up a
    // number too.
    static unsigned long counter = 0;
    std::string name = std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".sock";
    int error = 0;
    auto listener = WindowListener::Open(settings.folder, name, settings.userId, settings.peerTimeout, error);
    if (!listener) return false;
    // The identity is set before the listener joins published, so Poll cannot serve a window that
    // has none yet.
    listener->SetIdentity(std::move(className), std::move(title));
    published.emplace(window, std::move(listener));
    // Visible now: a start that waited on the lock will find this window.
    startLock.Release();
    // Keeps a later FindWindow from taking the lock again once the last window is unpublished and
    // published is empty.
    startLockTried = true;
    return true;
}

void InstanceChannel::SetTitle(std::uintptr_t window, std::u16string title) {
    auto found = published.find(window);
    if (found == published.end()) return;
    // The class name never changes, so it is read back from the listener's last identity.
    found->second->SetIdentity(found->second->ClassName(), std::move(title));
}

void InstanceChannel::Unpublish(std::uintptr_t window) { published.erase(window); }

void InstanceChannel::AppendReadable(std::vector<int>& fds) const {
    std::vector<pollfd> polled;
    for (const auto& [window, listener] : published) listener->AppendPollFds(polled);
    for (const pollfd& entry : polled) fds.push_back(entry.fd);
}

void InstanceChannel::Poll(std::chrono::milliseconds wait) {
    // A handler that runs a nested loop must not serve the connections its own request came on.
    if (polling || published.empty()) return;
    polling = true;
    // The result of poll is not needed: after a time-out or an interruption the listeners are
    // still asked, and may simply have nothing.
    if (wait.count() > 0) {
        std::vector<pollfd> fds;
        for (const auto& [window, listener] : published) listener->AppendPollFds(fds);
        ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    }
    auto now = ChannelClock::now();
    // Requests are collected first and dispatched afterwards, because a handler may publish or
    // unpublish windows, which would upset a loop still walking the map. The frames stay in
    // arrived while the handler reads their data.
    std::vector<std::pair<std::uintptr_t, ListenerRequest>> arrived;
    for (const auto& [window, listener] : published)
        for (ListenerRequest& request : listener->Poll(now)) arrived.emplace_back(window, std::move(request));
    for (const auto& [window, request] : arrived) Dispatch(window, request.connection, request.frame);
    polling = false;
}

void InstanceChannel::Dispatch(std::uintptr_t window, std::uint64_t connection, const Frame& frame) {
    std::int64_t result = 0;
    if (frame.type == FrameType::CopyData) {
        LogRequest("copydata " + std::to_string(frame.data.size()));
        // Without a handler the result stays 0, and the asker still gets a reply instead of
        // waiting for its time-out.
        if (handler) result = handler->OnCopyData(window, frame.identifier, frame.data);
    } else {
        LogRequest("foreground");
        auto scope = (frame.flags & ForegroundWithOwned) ? ForegroundScope::WithOwnedWindows : ForegroundScope::WindowOnly;
        if (handler) result = handler->OnForeground(window, scope) ? 1 : 0;
    }
    // The handler may have closed the window meanwhile; its listener went with it.
    auto found = published.find(window);
    if (found != published.end()) found->second->Reply(connection, ResultFrame(result));
}

void InstanceChannel::KeepRequestLog(std::size_t limit) {
    // A limit of 0 stops the log and empties it.
    requestLogLimit = limit;
    while (receivedRequests.size() > limit) receivedRequests.pop_front();
}

void InstanceChannel::LogRequest(std::string line) {
    if (requestLogLimit == 0) return;
    // KeepRequestLog has already trimmed to the limit and lines are added singly, so the size can
    // reach the limit but not pass it; dropping the oldest line is enough.
    if (receivedRequests.size() == requestLogLimit) receivedRequests.pop_front();
    receivedRequests.push_back(std::move(line));
}

// A listener that turned the connection away while its process lives (a full backlog, or closed to
// make room among its connections) is busy, not absent: ask again until the request's time is up.
ClientReply InstanceChannel::Ask(const std::string& socketPath, const Frame& request) {
    const std::size_t slash = socketPath.rfind('/');
    // The pid in the file name lets a refusal be checked against a living process. When the name
    // does not parse, a refusal is final at once.
    const auto name = ParseSocketName(std::string_view(socketPath).substr(slash == std::string::npos ? 0 : slash + 1));
    const auto deadline = ChannelClock::now() + settings.requestTimeout;
    // The pauses run 2, 4, 8, 16, 32 and then 50 ms, so a brief jam is retried quickly and a long
    // one without spinning.
    for (auto pause = std::chrono::milliseconds(2);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChannelClock::now());
        // Each attempt gets only what is left of the whole request's time, but at least 1 ms, so
        // Exchange is not handed a zero or negative time-out.
        ClientReply reply = Exchange(socketPath, request, settings.userId, std::max(left, std::chrono::milliseconds(1)));
        const bool busy = reply.fault == ClientFault::Closed ||
                          (reply.fault == ClientFault::Refused && name && !ProcessIsGone(name->pid));
        // Gives up before a sleep that would reach the deadline; the caller then sees the last
        // fault, Closed or Refused.
        if (!busy || ChannelClock::now() + pause >= deadline) return reply;
        std::this_thread::sleep_for(pause);
    }
}

std::uintptr_t InstanceChannel::FindWindow(std::optional<std::u16string_view> className,
                                           std::optional<std::u16string_view> title) {
    if (fault != FolderFault::None) return 0;
    // A start that cannot get the lock in time goes on without it: a second instance is a smaller
    // harm than a program that never starts.
    if (!startLockTried && published.empty()) {
        // Set before the attempt, so a wait that timed out (5 seconds by default) is not repeated
        // by later searches.
        startLockTried = true;
        startLock.Acquire(settings.folder + "/lock", settings.lockTimeout);
    }
    pid_t self = ::getpid();
    std::size_t searched = 0;
    for (const std::string& name : SortedEntries(settings.folder)) {
        auto parsed = ParseSocketName(name);
        // Besides being no match by definition, this process's own sockets could not answer: their
        // Poll cannot run while this call waits.
        if (!parsed || parsed->pid == self) continue;
        if (parsed->temporary) {
            // A living maker may be about to rename its socket into place, so only a dead one's
            // leftover is removed.
            if (ProcessIsGone(parsed->pid)) RemoveStaleEntry(name);
            continue;
        }
        // Counts only finished sockets of other processes; the 65th ends the search.
        if (++searched > MaxSocketsSearched) break;
        std::string path = settings.folder + "/" + name;
        ClientReply reply = Ask(path, QueryFrame());
        if (reply.fault == ClientFault::Refused) {
            // Sockets are renamed into place only once they listen, so a refusal that lasts means
            // the listener is gone for good.
            RemoveStaleEntry(name);
            continue;
        }
        // After a time-out or a bad reply the entry stays in the folder, since none of these shows
        // that its listener is gone.
        if (reply.fault != ClientFault::None) continue;
        // A filter without a value matches everything, so with neither given the first window that
        // answers is returned.
        if (className && !SameClassName(*className, reply.frame.className)) continue;
        if (title && *title != reply.frame.title) continue;
        return RemoteHandleFor(path);
    }
    return 0;
}

void InstanceChannel::RemoveStaleEntry(const std::string& name) { ::unlink((settings.folder + "/" + name).c_str()); }

std::uintptr_t InstanceChannel::RemoteHandleFor(const std::string& socketPath) {
    // One handle per socket path: finding the same window again gives the handle it got before.
    for (const auto& [handle, path] : remoteSockets)
        if (path == socketPath) return handle;
    std::uintptr_t handle = NewHandleValue();
    remoteSockets.emplace(handle, socketPath);
    return handle;
}

const std::string* InstanceChannel::SocketOf(std::uintptr_t remote) const {
    // The flag is stripped first, so a handle passed with it set still finds its entry.
    auto found = remoteSockets.find(StripHandleFlag(remote));
    return found == remoteSockets.end() ? nullptr : &found->second;
}

bool InstanceChannel::IsRemoteWindow(std::uintptr_t handle) const { return SocketOf(handle) != nullptr; }

std::optional<std::int64_t> InstanceChannel::SendCopyData(std::uintptr_t remote, std::uint64_t identifier,
                                                          std::span<const std::uint8_t> data) {
    const std::string* path = SocketOf(remote);
    if (!path) return std::nullopt;
    ClientReply reply = Ask(*path, CopyDataFrame(identifier, data));
    // No value means the request failed; a window that answered 0 gives a value of 0, so the two
    // stay apart.
    if (reply.fault != ClientFault::None) return std::nullopt;
    return reply.frame.result;
}

bool InstanceChannel::BringToFront(std::uintptr_t remote, ForegroundScope scope) {
    const std::string* path = SocketOf(remote);
    if (!path) return false;
    std::uint32_t flags = scope == ForegroundScope::WithOwnedWindows ? ForegroundWithOwned : 0;
    ClientReply reply = Ask(*path, ForegroundFrame(flags));
    return reply.fault == ClientFault::None && reply.frame.result != 0;
}

InstanceChannel& Instances() {
    static InstanceChannel channel(DefaultInstanceChannelSettings());
    // A static initialiser runs once, so the folder is reported on the first call only.
    static const bool reported = [] {
        if (channel.Fault() == FolderFault::None) return false;
        std::fprintf(stderr, "quiltpage: socket folder %s: %s; other instances cannot be reached\n",
                     channel.Folder().c_str(), DescribeFolderFault(channel.Fault()));
        return true;
    }();
    (void)reported;
    return channel;
}

}  // namespace device
