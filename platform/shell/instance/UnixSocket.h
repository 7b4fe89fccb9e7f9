// Small helpers over non-blocking Unix stream sockets shared by both ends of the channel.
#pragma once

#include <sys/un.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "platform/shell/instance/UniqueFd.h"

namespace device {

using ChannelClock = std::chrono::steady_clock;

// False when the path does not fit a socket address.
bool MakeSocketAddress(const std::string& path, sockaddr_un& address);

UniqueFd NewStreamSocket();

// Milliseconds left until deadline, for poll(): never negative.
int MillisecondsUntil(ChannelClock::time_point deadline);

enum class IoStatus { Done, WouldBlock, Closed, Failed };

// Writes what the socket takes now, without blocking and without raising SIGPIPE; sent grows.
IoStatus SendSome(int fd, std::span<const std::uint8_t> bytes, std::size_t& sent);

}  // namespace device
