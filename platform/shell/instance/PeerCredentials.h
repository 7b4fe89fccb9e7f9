// Who is at the other end of a Unix socket, as the kernel vouches for it.
#pragma once

#include <sys/types.h>

#include <optional>

namespace device {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The peer's credentials: of the connecting process on an accepted socket, of the listening one
// on a connected socket.
std::optional<PeerCredentials> ReadPeerCredentials(int socketFd);

enum class PeerVerdict { SameUser, OtherUser, Unknown };

PeerVerdict CheckPeer(int socketFd, uid_t userId);

}  // namespace device
