// The asking side of the channel: one request and its reply over a fresh connection, bounded by
// a time-out so a silent or slow window never holds up the caller.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/shell/instance/FrameCodec.h"

namespace device {

enum class ClientFault {
    None,
    NoSocket,         // nothing at the path
    Refused,          // a socket no one listens on: its process is gone
    OtherUser,        // the listener is not this user
    Timeout,
    Closed,           // the listener hung up before it replied
    Malformed,        // the reply was not a valid frame
    UnexpectedReply,  // a valid frame, but not the answer to this request
    TooLarge,         // the request does not fit a frame
    Failed,           // the system refused a socket operation
};

struct ClientReply {
    ClientFault fault = ClientFault::None;
    Frame frame;
};

// Connects to socketPath, checks that its listener belongs to userId, sends request and waits for
// the reply its type calls for (Identity for Query, Result for CopyData and Foreground).
ClientReply Exchange(const std::string& socketPath, const Frame& request, uid_t userId,
                     std::chrono::milliseconds timeout);

}  // namespace device
