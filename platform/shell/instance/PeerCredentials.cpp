/*
 * Asks the kernel for a connected socket's peer through SO_PEERCRED and compares its user id with
 * the expected one.
 */
#include "platform/shell/instance/PeerCredentials.h"

#include <sys/socket.h>

namespace device {

std::optional<PeerCredentials> ReadPeerCredentials(int socketFd) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

PeerVerdict CheckPeer(int socketFd, uid_t userId) {
    auto credentials = ReadPeerCredentials(socketFd);
    // Kept apart from OtherUser, so a failed lookup is not reported as a foreign listener.
    if (!credentials) return PeerVerdict::Unknown;
    return credentials->uid == userId ? PeerVerdict::SameUser : PeerVerdict::OtherUser;
}

}  // namespace device
