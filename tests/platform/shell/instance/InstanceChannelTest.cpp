/*
 * Drives InstanceChannel over real sockets in a temporary folder, often with a forked child as the
 * running instance. The child publishes a window, signals through a pipe and answers requests
 * while it keeps calling Poll; the parent finds that window and sends to it. Expectations that
 * fail in a child would not reach the test runner, so children report by exit code or pipe text.
 * Closing a pipe's last write end serves as the signal to start or stop.
 */
#include "platform/shell/instance/InstanceChannel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SocketTestHelpers.h"
#include "TestFolder.h"
#include "platform/shell/instance/InstanceClient.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using testing::TestFolder;

// Prints as 4096 in the request texts compared below.
constexpr std::uintptr_t WindowValue = 0x1000;

InstanceChannelSettings SettingsFor(const std::string& folder) {
    InstanceChannelSettings settings;
    settings.folder = folder;
    settings.userId = ::geteuid();
    return settings;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so names are sorted to compare with fixed lists. A leading
    // dot sorts before digits, and digits before letters.
    std::sort(names.begin(), names.end());
    return names;
}

// After a fork both processes hold both ends. A reader sees end of stream only when every copy of
// the write end is closed, so each side must close the one it does not use.
struct Pipe {
    Pipe() { (void)!::pipe(fds); }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        // Setting the field to -1 makes a second close do nothing, where closing the old number
        // again could hit a descriptor opened since.
        if (fds[0] >= 0) ::close(std::exchange(fds[0], -1));
    }
    void CloseWrite() {
        if (fds[1] >= 0) ::close(std::exchange(fds[1], -1));
    }
    void Write(const std::string& text) { (void)!::write(fds[1], text.data(), text.size()); }
    // Everything until the writer closes its end.
    std::string ReadAll() {
        // Without this the reader would itself keep the pipe open, and the loop would never see
        // its end.
        CloseWrite();
        std::string text;
        char chunk[256];
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
        return text;
    }
    // False at end of stream.
    bool ReadByte() {
        char byte;
        return ::read(fds[0], &byte, 1) == 1;
    }
    int fds[2] = {-1, -1};
};

// Runs the body in a forked child and makes its return value the exit code. _exit skips the
// destructors of objects copied from the parent, such as its TestFolder, while locals of the body,
// such as a channel, are destroyed normally as it returns.
template <typename Body>
pid_t Spawn(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    // A child ended by a signal gives -1, which no exit code from 0 to 255 can equal.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class RecordingHandler : public InstanceRequestHandler {
public:
    std::int64_t OnCopyData(std::uintptr_t window, std::uint64_t identifier, std::span<const std::uint8_t> data) override {
        seen += "copy " + std::to_string(window) + " " + std::to_string(identifier) + " " +
                std::string(data.begin(), data.end()) + "\n";
        // Depends on the data size, so a reply of 43 for three bytes shows that the handler's own
        // result travelled back.
        return 40 + static_cast<std::int64_t>(data.size());
    }
    bool OnForeground(std::uintptr_t window, ForegroundScope scope) override {
        seen += "front " + std::to_string(window) + (scope == ForegroundScope::WithOwnedWindows ? " owned\n" : "\n");
        return true;
    }
    std::string seen;
};

TEST(InstanceChannel, AnotherProcessFindsTheWindowSendsCopyDataAndBringsItForward) {
    TestFolder folder;
    Pipe ready;
    Pipe report;
    pid_t running = Spawn([&] {
        InstanceChannel channel(SettingsFor(folder.Path()));
        channel.KeepRequestLog(16);
        RecordingHandler handler;
        channel.SetHandler(&handler);
        if (!channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage")) return 1;
        ready.Write("p");
        // The deadline ends the child even if the parent fails early and never sends its two
        // requests.
        auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (channel.ReceivedRequests().size() < 2 && std::chrono::steady_clock::now() < giveUp) channel.Poll(10ms);
        for (const std::string& line : channel.ReceivedRequests()) report.Write(line + "\n");
        report.Write(handler.seen);
        return 0;
    });
    // With the parent's copy closed, a child that ends before publishing gives end of stream, and
    // ReadByte returns false instead of blocking.
    ready.CloseWrite();
    ASSERT_TRUE(ready.ReadByte());

    InstanceChannel channel(SettingsFor(folder.Path()));
    // The class matches regardless of case, but the title must match exactly, as the lookups below
    // show.
    std::uintptr_t found = channel.FindWindow(u"quiltPage", u"Quiltpage");
    ASSERT_NE(found, 0u);
    // The lowest bit of a found value is clear, and a value with it set still names the same
    // window, both for IsRemoteWindow and for BringToFront.
    EXPECT_EQ(found & 1, 0u);
    EXPECT_EQ(channel.FindWindow(std::nullopt, std::nullopt), found);
    EXPECT_EQ(channel.FindWindow(u"QUILTPAGE", u"quiltpage"), 0u);
    EXPECT_EQ(channel.FindWindow(u"OTHER", std::nullopt), 0u);
    EXPECT_TRUE(channel.IsRemoteWindow(found | 1));
    EXPECT_FALSE(channel.IsRemoteWindow(WindowValue));

    const std::string text = "abc";
    EXPECT_EQ(channel.SendCopyData(found, 7, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), 3)), 43);
    EXPECT_TRUE(channel.BringToFront(found | 1, ForegroundScope::WithOwnedWindows));

    // The log lines come first, then what the handler saw. The handler receives 4096, the value
    // its own process published, and not the value FindWindow returned here.
    EXPECT_EQ(report.ReadAll(), "copydata 3\nforeground\ncopy 4096 7 abc\nfront 4096 owned\n");
    EXPECT_EQ(ExitCodeOf(running), 0);
    // Gone with its process, the window can no longer be reached.
    EXPECT_FALSE(channel.SendCopyData(found, 7, {}).has_value());
    EXPECT_FALSE(channel.BringToFront(found, ForegroundScope::WindowOnly));
}

TEST(InstanceChannel, RemovesSocketsOfProcessesThatAreGoneAndNothingElse) {
    TestFolder folder;
    pid_t gone = Spawn([] { return 0; });
    // Waiting also reaps the child; until then its process number would still count as existing.
    ASSERT_EQ(ExitCodeOf(gone), 0);
    const std::string stale = std::to_string(gone) + "-1.sock";
    const std::string halfMade = "." + std::to_string(gone) + "-2.sock.tmp";
    // Closing a listening socket does not delete its file, so the entry stays in the folder as a
    // dead process would leave it.
    ASSERT_TRUE(testing::ListenAt(folder / stale));
    ASSERT_TRUE(testing::ListenAt(folder / halfMade));
    // Another process still making its socket: not to be touched.
    const std::string beingMade = "." + std::to_string(::getppid()) + "-1.sock.tmp";
    ASSERT_TRUE(testing::ListenAt(folder / beingMade));
    { std::ofstream(folder / "notes.txt") << "x"; }

    InstanceChannel channel(SettingsFor(folder.Path()));
    EXPECT_EQ(channel.FindWindow(u"QUILTPAGE", u"Quiltpage"), 0u);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{beingMade, "lock", "notes.txt"}));
}

TEST(InstanceChannel, SilentConnectionsDoNotHideTheRunningInstance) {
    TestFolder folder;
    Pipe ready;
    Pipe stop;
    pid_t running = Spawn([&] {
        // The child must drop its own copy of the write end, or the parent's close would never
        // show up in the poll below.
        stop.CloseWrite();
        InstanceChannel channel(SettingsFor(folder.Path()));
        if (!channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage")) return 1;
        ready.Write("p");
        // Nothing is ever written to this pipe. Closing the write end raises a hang-up, which poll
        // reports even though it was not asked for, and the loop ends.
        pollfd stopped{stop.fds[0], POLLIN, 0};
        auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (::poll(&stopped, 1, 0) == 0 && std::chrono::steady_clock::now() < giveUp) channel.Poll(5ms);
        return 0;
    });
    ready.CloseWrite();
    ASSERT_TRUE(ready.ReadByte());
    std::vector<std::string> names = Entries(folder.Path());
    auto socket = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".sock"); });
    ASSERT_NE(socket, names.end());
    // Keeps the twelve connections open and silent until the test ends, so the instance has to
    // answer the real query beside them.
    std::vector<UniqueFd> silent;
    for (int i = 0; i < 12; ++i) silent.push_back(testing::ConnectTo(folder / *socket));

    InstanceChannel channel(SettingsFor(folder.Path()));
    EXPECT_NE(channel.FindWindow(u"QUILTPAGE", u"Quiltpage"), 0u);
    stop.CloseWrite();
    EXPECT_EQ(ExitCodeOf(running), 0);
}

TEST(InstanceChannel, AListenerThatHangsUpWhileItsProcessLivesIsAskedAgain) {
    TestFolder folder;
    // Named after a process that is surely alive; hangs up on the first two, answers the third.
    UniqueFd listener = testing::ListenAt(folder / "1-1.sock");
    ASSERT_TRUE(listener);
    std::thread server([&] {
        // On the first two rounds peer is closed unanswered at the continue. The third reads one
        // whole frame before replying with the identity.
        for (int i = 0; i < 3; ++i) {
            UniqueFd peer(::accept(listener.Get(), nullptr, nullptr));
            if (i < 2) continue;
            if (testing::ReadFrames(peer.Get(), 1).frames.size() == 1)
                testing::WriteAll(peer.Get(), testing::Encode(IdentityFrame(u"QUILTPAGE", u"Quiltpage")));
        }
    });
    InstanceChannel channel(SettingsFor(folder.Path()));
    EXPECT_NE(channel.FindWindow(u"QUILTPAGE", u"Quiltpage"), 0u);
    // The thread ends after exactly three accepts, so the join also shows that the channel tried
    // three times.
    server.join();
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"1-1.sock", "lock"}));
}

TEST(InstanceChannel, TheRequestLogIsKeptOnlyWhenAskedForAndBounded) {
    TestFolder folder;
    InstanceChannel channel(SettingsFor(folder.Path()));
    ASSERT_TRUE(channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage"));
    std::vector<std::string> names = Entries(folder.Path());
    auto socket = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".sock"); });
    ASSERT_NE(socket, names.end());
    auto send = [&](std::size_t bytes) {
        ClientReply reply;
        std::atomic<bool> answered = false;
        // Exchange waits for its reply while this thread has to run Poll to produce it, so the
        // client needs a thread of its own.
        std::thread client([&] {
            reply = Exchange(folder / *socket, CopyDataFrame(1, std::vector<std::uint8_t>(bytes)), ::geteuid(), 5s);
            answered = true;
        });
        auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (!answered && std::chrono::steady_clock::now() < giveUp) channel.Poll(5ms);
        client.join();
        // Read after the join, so the client thread no longer writes to it. No handler is set in
        // this test, yet the request still completes without a fault.
        EXPECT_EQ(reply.fault, ClientFault::None);
    };
    send(1);
    EXPECT_TRUE(channel.ReceivedRequests().empty());
    channel.KeepRequestLog(2);
    // With room for two entries the oldest drops out: sizes 2, 3 and 4 leave 3 and 4.
    for (std::size_t bytes : {2, 3, 4}) send(bytes);
    EXPECT_EQ(channel.ReceivedRequests(), (std::vector<std::string>{"copydata 3", "copydata 4"}));
}

TEST(InstanceChannel, DoesNothingInAFolderItCannotTrust) {
    TestFolder folder;
    ::chmod(folder.Path().c_str(), 0755);
    InstanceChannel channel(SettingsFor(folder.Path()));
    EXPECT_EQ(channel.Fault(), FolderFault::ModeTooWide);
    EXPECT_FALSE(channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage"));
    EXPECT_EQ(channel.FindWindow(std::nullopt, std::nullopt), 0u);
    // Not even the lock file may appear, although FindWindow creates one in a usable folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(InstanceChannel, HoldsTheStartLockFromTheFirstFindUntilItsWindowIsPublished) {
    TestFolder folder;
    InstanceChannel channel(SettingsFor(folder.Path()));
    EXPECT_EQ(channel.FindWindow(u"QUILTPAGE", u"Quiltpage"), 0u);
    EXPECT_TRUE(channel.HoldsStartLock());
    InstanceLock other;
    // A zero timeout makes this a plain test of whether the lock is taken, and it conflicts even
    // with a holder in the same process.
    EXPECT_FALSE(other.Acquire(folder / "lock", 0ms));
    ASSERT_TRUE(channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage"));
    EXPECT_FALSE(channel.HoldsStartLock());
    EXPECT_TRUE(other.Acquire(folder / "lock", 0ms));
    // The lock must be free for the check below to mean anything; were it still held here, the
    // channel could not have taken it anyway.
    other.Release();
    // Later finds, such as a window looking for another, do not take it again.
    channel.FindWindow(u"X", std::nullopt);
    EXPECT_FALSE(channel.HoldsStartLock());
}

TEST(InstanceChannel, SimultaneousStartsLeaveExactlyOneRunning) {
    constexpr int Starts = 4;
    // These codes differ from the 1 of a failed Publish and the -1 of a crash, so neither can be
    // counted as a proper outcome.
    constexpr int FoundOne = 10;
    constexpr int Running = 20;
    TestFolder folder;
    Pipe go;
    Pipe stop;
    std::vector<pid_t> starts;
    for (int i = 0; i < Starts; ++i) {
        starts.push_back(Spawn([&] {
            // Each child closes its copies of both write ends; a single one left open would keep
            // the gate shut or the winner running until its deadline.
            go.CloseWrite();
            stop.CloseWrite();
            go.ReadByte();  // all leave the gate together when it closes
            InstanceChannel channel(SettingsFor(folder.Path()));
            // A find that returns 0 keeps the start lock until Publish, so the other starts can't
            // also conclude that nobody is running.
            if (channel.FindWindow(u"QUILTPAGE", u"Quiltpage") != 0) return FoundOne;
            if (!channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage")) return 1;
            pollfd stopped{stop.fds[0], POLLIN, 0};
            auto giveUp = std::chrono::steady_clock::now() + 10s;
            while (::poll(&stopped, 1, 0) == 0 && std::chrono::steady_clock::now() < giveUp) channel.Poll(5ms);
            return Running;
        }));
    }
    go.CloseWrite();

    std::vector<int> codes;
    for (int i = 0; i < Starts; ++i) {
        int status = 0;
        // Collects children in whatever order they end. The winner has to outlive the other three,
        // since a late start would otherwise find nobody and publish too.
        pid_t ended = ::wait(&status);
        ASSERT_GT(ended, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // The others have found the one running; it can go.
        if (static_cast<int>(codes.size()) == Starts - 1) stop.CloseWrite();
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Running), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), FoundOne), Starts - 1);
}

TEST(InstanceChannel, AWindowClosedWhileHandlingARequestLeavesNothingBehind) {
    TestFolder folder;
    InstanceChannel channel(SettingsFor(folder.Path()));
    struct ClosingHandler : InstanceRequestHandler {
        InstanceChannel* channel = nullptr;
        std::int64_t OnCopyData(std::uintptr_t window, std::uint64_t, std::span<const std::uint8_t>) override {
            // Removes the window while its own request is still being handled, so the channel must
            // not use that window's state once the handler returns.
            channel->Unpublish(window);
            return 1;
        }
        bool OnForeground(std::uintptr_t, ForegroundScope) override { return true; }
    } handler;
    handler.channel = &channel;
    channel.KeepRequestLog(16);
    channel.SetHandler(&handler);
    ASSERT_TRUE(channel.Publish(WindowValue, u"QUILTPAGE", u"Quiltpage"));
    std::vector<std::string> names = Entries(folder.Path());
    auto socket = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".sock"); });
    ASSERT_NE(socket, names.end());

    ClientReply reply;
    std::thread client([&] { reply = Exchange(folder / *socket, CopyDataFrame(1, {}), ::geteuid(), 5s); });
    auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (channel.ReceivedRequests().empty() && std::chrono::steady_clock::now() < giveUp) channel.Poll(5ms);
    client.join();

    // The returned 1 never reaches the client, because its connection went away with the window.
    // The request is logged all the same.
    EXPECT_EQ(reply.fault, ClientFault::Closed);
    EXPECT_EQ(channel.ReceivedRequests(), std::vector<std::string>{"copydata 0"});
    // The socket is gone, and there is no lock file either, as this channel published without a
    // find.
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace device
