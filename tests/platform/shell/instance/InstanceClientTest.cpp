/*
 * Sends requests over a Unix socket with Exchange and checks either the reply or the ClientFault
 * that comes back. The first test is served by a WindowListener polled on a second thread, since
 * Exchange waits for its answer. The second uses a OneShotServer with a scripted reply, and the
 * third uses sockets that nobody accepts on or that do not exist.
 */
#include "platform/shell/instance/InstanceClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "SocketTestHelpers.h"
#include "TestFolder.h"
#include "platform/shell/instance/WindowListener.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using testing::Encode;
using testing::ListenAt;
using testing::OneShotServer;
using testing::TestFolder;

TEST(InstanceClient, ExchangesRequestsWithAListener) {
    TestFolder folder;
    int error = 0;
    auto listener = WindowListener::Open(folder.Path(), "1-1.sock", ::geteuid(), 1s, error);
    ASSERT_TRUE(listener);
    listener->SetIdentity(u"QUILTPAGE", u"Quiltpage");
    std::atomic<bool> stop = false;
    // The server thread alone writes this, and the test reads it after join(), so it needs no
    // lock. The stop flag is touched by both threads at once and so is atomic.
    std::vector<Frame> served;
    std::thread server([&] {
        while (!stop) {
            for (ListenerRequest& request : listener->Poll(ChannelClock::now())) {
                // The result depends on the payload: two bytes give 2 + 40 = 42. The size must be
                // read before the frame is moved into served.
                listener->Reply(request.connection, ResultFrame(static_cast<std::int64_t>(request.frame.data.size()) + 40));
                served.push_back(std::move(request.frame));
            }
            std::this_thread::sleep_for(1ms);
        }
    });

    // The listener answers a query inside Poll, so this exchange adds nothing to served; the one
    // entry expected below is the copy-data.
    ClientReply identity = Exchange(listener->Path(), QueryFrame(), ::geteuid(), 5s);
    ClientReply copied = Exchange(listener->Path(), CopyDataFrame(3, std::vector<std::uint8_t>{9, 8}), ::geteuid(), 5s);
    stop = true;
    server.join();

    ASSERT_EQ(identity.fault, ClientFault::None);
    EXPECT_EQ(identity.frame, IdentityFrame(u"QUILTPAGE", u"Quiltpage"));
    ASSERT_EQ(copied.fault, ClientFault::None);
    EXPECT_EQ(copied.frame.result, 42);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], CopyDataFrame(3, std::vector<std::uint8_t>{9, 8}));
}

TEST(InstanceClient, ReportsEachWayAPeerCanFail) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> reply;  // nothing: hang up without a word
        ClientFault fault;
    };
    // The garbage row is a whole eight-byte header whose length field reads 0xFFFFFFFF. The last
    // row is a well-formed frame, so it has to be refused for its kind, not its encoding.
    const Case cases[] = {
        {"hangs up", std::nullopt, ClientFault::Closed},
        {"garbage", std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, ClientFault::Malformed},
        {"answers a copy-data with an identity", Encode(IdentityFrame(u"X", u"Y")), ClientFault::UnexpectedReply},
    };
    for (const Case& c : cases) {
        TestFolder folder;
        ClientReply reply;
        {
            // The server is already listening when its constructor returns, so the client cannot
            // connect too early. Leaving the block joins its thread before the folder is removed.
            OneShotServer server(folder / "peer.sock", c.reply);
            reply = Exchange(folder / "peer.sock", CopyDataFrame(0, {}), ::geteuid(), 5s);
        }
        EXPECT_EQ(reply.fault, c.fault) << c.name;
    }
}

TEST(InstanceClient, GivesUpOnASocketThatIsGoneDeadSilentOrAStranger) {
    TestFolder folder;
    EXPECT_EQ(Exchange(folder / "missing.sock", QueryFrame(), ::geteuid(), 1s).fault, ClientFault::NoSocket);

    ListenAt(folder / "dead.sock");  // closed at once: the file stays, no one listens
    EXPECT_EQ(Exchange(folder / "dead.sock", QueryFrame(), ::geteuid(), 1s).fault, ClientFault::Refused);

    // Keeping the descriptor open lets connect succeed through the backlog, so the wait for a
    // reply is what runs out.
    UniqueFd silent = ListenAt(folder / "silent.sock");
    EXPECT_EQ(Exchange(folder / "silent.sock", QueryFrame(), ::geteuid(), 50ms).fault, ClientFault::Timeout);
    EXPECT_EQ(Exchange(folder / "silent.sock", QueryFrame(), ::geteuid() + 1, 1s).fault, ClientFault::OtherUser);

    // A payload of MaxFrameBytes passes the limit once the frame's other fields are added. The
    // fault must be TooLarge, not a timeout on the silent socket.
    std::vector<std::uint8_t> tooMuch(MaxFrameBytes, 0);
    EXPECT_EQ(Exchange(folder / "silent.sock", CopyDataFrame(0, tooMuch), ::geteuid(), 1s).fault,
              ClientFault::TooLarge);
}

}  // namespace
}  // namespace device
