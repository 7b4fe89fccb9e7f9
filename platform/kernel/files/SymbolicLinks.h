// Following a save's target through symbolic links, the way the kernel would for an open.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int MaxLinkHops = 40;

// Follows a chain of links to the file it ends at (which need not exist yet). A link that a
// stranger left in a sticky, world-writable folder is refused with ERROR_ACCESS_DENIED, as the
// kernel's protected-symlinks rule refuses it; more than MaxLinkHops links with
// ERROR_CANT_RESOLVE_FILENAME.
DWORD ResolveLinks(const std::string& path, std::string& resolved);

}  // namespace device
