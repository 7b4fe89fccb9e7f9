/*
 * Plays raw clients against a WindowListener, mostly in a single thread. This works because the
 * kernel completes a Unix connect and buffers what is sent before anyone accepts, so a client can
 * connect and write first and one Poll then accepts, reads and answers. Poll takes the current
 * time as an argument, so the tests move the clock by passing later times instead of sleeping. The
 * fixture owns the folder, which outlives the listeners that the tests open in it.
 */
#include "platform/shell/instance/WindowListener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "SocketTestHelpers.h"
#include "TestFolder.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using testing::ConnectTo;
using testing::Encode;
using testing::PeerHungUp;
using testing::ReadFrames;
using testing::TestFolder;
using testing::WriteAll;

constexpr auto Timeout = 500ms;

class WindowListenerTest : public ::testing::Test {
protected:
    // The user id is the one whose connections are accepted; passing a different one turns this
    // process into a stranger.
    std::unique_ptr<WindowListener> OpenListener(uid_t userId = ::geteuid()) {
        int error = 0;
        auto opened = WindowListener::Open(folder.Path(), "100-1.sock", userId, Timeout, error);
        EXPECT_TRUE(opened) << error;
        if (opened) opened->SetIdentity(u"QUILTPAGE", u"Quiltpage");
        return opened;
    }

    TestFolder folder;
    // A fixed base time for the offsets that tests hand to Poll.
    ChannelClock::time_point now = ChannelClock::now();
};

TEST_F(WindowListenerTest, AnswersQueriesItselfAndHandsOnRequestsInOrder) {
    auto listener = OpenListener();
    UniqueFd client = ConnectTo(listener->Path());
    // Three frames go out in one write, so the listener must cut the byte stream at frame
    // boundaries and carry on after the first frame.
    std::vector<std::uint8_t> pipelined = Encode(QueryFrame());
    for (const Frame& frame : {CopyDataFrame(7, std::vector<std::uint8_t>{1, 2, 3}), ForegroundFrame(1)}) {
        auto bytes = Encode(frame);
        pipelined.insert(pipelined.end(), bytes.begin(), bytes.end());
    }
    WriteAll(client.Get(), pipelined);

    std::vector<ListenerRequest> requests = listener->Poll(now);
    // Two, not three: the query was answered within Poll and is not handed on.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].frame, CopyDataFrame(7, std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(requests[1].frame, ForegroundFrame(1));
    EXPECT_TRUE(listener->Reply(requests[0].connection, ResultFrame(11)));
    EXPECT_TRUE(listener->Reply(requests[1].connection, ResultFrame(1)));

    testing::Received received = ReadFrames(client.Get(), 3);
    ASSERT_EQ(received.frames.size(), 3u);
    EXPECT_EQ(received.frames[0], IdentityFrame(u"QUILTPAGE", u"Quiltpage"));
    EXPECT_EQ(received.frames[1], ResultFrame(11));
    EXPECT_EQ(received.frames[2], ResultFrame(1));
}

TEST_F(WindowListenerTest, DropsAPeerThatSendsWhatIsNotARequestAndKeepsServing) {
    auto listener = OpenListener();
    std::vector<std::uint8_t> oversizedHeader = Encode(CopyDataFrame(0, {}));
    // The length is little-endian, so a 1 in byte 2 adds 65536 to the 8 of an empty copy-data
    // body, giving 65544.
    oversizedHeader[2] = 0x01;  // body length 64 KiB + 8
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The oversized row sends just the eight header bytes, so the peer must be dropped on the
    // announced length without waiting for the body. In the last row the announced length of 4
    // matches the bytes that follow, so the fault lies in the body, not the framing.
    const Case cases[] = {
        {"unknown type", {0, 0, 0, 0, 9, 0, 0, 0}},
        {"oversized, header only", std::vector<std::uint8_t>(oversizedHeader.begin(), oversizedHeader.begin() + 8)},
        {"a reply sent as a request", Encode(ResultFrame(1))},
        {"an identity sent as a request", Encode(IdentityFrame(u"A", u"B"))},
        {"a bad body", {4, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        UniqueFd client = ConnectTo(listener->Path());
        WriteAll(client.Get(), c.bytes);
        EXPECT_TRUE(listener->Poll(now).empty()) << c.name;
        EXPECT_EQ(listener->ConnectionCount(), 0u) << c.name;
        EXPECT_TRUE(PeerHungUp(client.Get())) << c.name;
    }
    // A new peer is served after all the dropped ones.
    UniqueFd good = ConnectTo(listener->Path());
    WriteAll(good.Get(), Encode(QueryFrame()));
    listener->Poll(now);
    EXPECT_EQ(ReadFrames(good.Get(), 1).frames.size(), 1u);
}

TEST_F(WindowListenerTest, DropsASilentOrSlowPeerAfterTheTimeout) {
    auto listener = OpenListener();
    UniqueFd silent = ConnectTo(listener->Path());
    UniqueFd slow = ConnectTo(listener->Path());
    auto query = Encode(QueryFrame());
    // Five bytes do not even fill the eight-byte header. An unfinished frame is no error, so this
    // peer stays connected until the timeout.
    WriteAll(slow.Get(), std::vector<std::uint8_t>(query.begin(), query.begin() + 5));
    listener->Poll(now);
    EXPECT_EQ(listener->ConnectionCount(), 2u);

    // With a timeout of 500ms these polls stand at 250ms and 501ms, just inside and just past the
    // limit.
    listener->Poll(now + Timeout / 2);
    EXPECT_EQ(listener->ConnectionCount(), 2u);
    listener->Poll(now + Timeout + 1ms);
    EXPECT_EQ(listener->ConnectionCount(), 0u);
    EXPECT_TRUE(PeerHungUp(silent.Get()));
    EXPECT_TRUE(PeerHungUp(slow.Get()));
}

TEST_F(WindowListenerTest, SilentPeersAtTheLimitMakeRoomForANewOneLongestIdleFirst) {
    auto listener = OpenListener();
    std::vector<UniqueFd> silent;
    // Eight connections fill the limit. Polling after each one, a millisecond apart, gives them
    // distinct idle times from 0 to 7.
    for (int i = 0; i < 8; ++i) {
        silent.push_back(ConnectTo(listener->Path()));
        listener->Poll(now + std::chrono::milliseconds(i));
    }
    // The first one spoke last, so the second is now the longest idle.
    WriteAll(silent[0].Get(), Encode(QueryFrame()));
    // Connection 0 now counts from 10ms, which leaves connection 1, last heard at 1ms, as the
    // oldest when the ninth peer arrives at 11ms.
    listener->Poll(now + 10ms);
    // Reading the identity also empties the socket; unread bytes would make the check at the end
    // report connection 0 as readable.
    ASSERT_EQ(ReadFrames(silent[0].Get(), 1).frames.size(), 1u);

    UniqueFd asking = ConnectTo(listener->Path());
    WriteAll(asking.Get(), Encode(QueryFrame()));
    listener->Poll(now + 11ms);
    EXPECT_EQ(listener->ConnectionCount(), 8u);
    EXPECT_EQ(ReadFrames(asking.Get(), 1).frames.size(), 1u) << "a real start is served";
    EXPECT_TRUE(PeerHungUp(silent[1].Get()));
    for (std::size_t i : {0u, 2u, 7u}) {
        pollfd entry{silent[i].Get(), POLLIN, 0};
        // A result of 0 means neither data nor a hang-up is pending.
        EXPECT_EQ(::poll(&entry, 1, 0), 0) << "connection " << i << " is still open";
    }
}

TEST_F(WindowListenerTest, TurnsAwayAPeerThatIsNotTheUser) {
    // The listener serves the user geteuid() + 1, so this process's own connection is a stranger's.
    auto listener = OpenListener(::geteuid() + 1);
    UniqueFd client = ConnectTo(listener->Path());
    WriteAll(client.Get(), Encode(QueryFrame()));
    listener->Poll(now);
    EXPECT_EQ(listener->ConnectionCount(), 0u);
    testing::Received received = ReadFrames(client.Get(), 1);
    EXPECT_TRUE(received.frames.empty());
    // The end of the stream, not the read timeout, must have ended the wait, so the peer was hung
    // up on without an answer.
    EXPECT_TRUE(received.closed);
}

TEST_F(WindowListenerTest, TurnsAwayAProcessOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    // Only the folder check keeps strangers out in real use; open it up so the credentials alone decide.
    ::chmod(folder.Path().c_str(), 0777);
    auto listener = OpenListener();
    ::chmod(listener->Path().c_str(), 0777);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because a process that has given up root may no longer
        // change it. The exit codes tell the cases apart: 2 could not switch user, 3 could not
        // connect, 1 was answered or not hung up on, 0 was turned away.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        UniqueFd client = ConnectTo(listener->Path());
        if (!client) ::_exit(3);
        WriteAll(client.Get(), Encode(QueryFrame()));
        testing::Received received = ReadFrames(client.Get(), 1);
        ::_exit(received.frames.empty() && received.closed ? 0 : 1);
    }
    int status = 0;
    // waitpid returns 0 while the child runs. The parent must keep polling meanwhile, since the
    // child is waiting for the listener to accept and drop it.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        listener->Poll(ChannelClock::now());
        ::usleep(1000);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WindowListenerTest, PublishesOnlyTheFinalNameAndRemovesItWhenClosed) {
    auto listener = OpenListener();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // Comparing the whole listing also catches a temporary name left behind by Open.
    EXPECT_EQ(names, std::vector<std::string>{"100-1.sock"});
    // Destroying the listener is what removes the socket file.
    listener.reset();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
}  // namespace device
