// Platform paths use '\'; host paths use '/'. Host names are bytes, carried through lossless UTF-8,
// and the host bytes '\', '*' and '?' inside a name travel as the units U+DC5C, U+DC2A and U+DC3F
// so that every host name round-trips and never reads as a separator or a wildcard.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

// Empty when the path holds a unit no host name can carry.
std::string HostPathFromPlatform(LPCWSTR path);
std::u16string PlatformPathFromHost(const std::string& hostPath);

// The host path for a file call's argument, or the error the call fails with: null path
// (ERROR_INVALID_PARAMETER), empty path (ERROR_PATH_NOT_FOUND), wildcards when not allowed or
// units a host name cannot carry (ERROR_INVALID_NAME).
enum class Wildcards { Refuse, Allow };
DWORD HostPathForCall(LPCWSTR path, std::string& hostPath, Wildcards wildcards = Wildcards::Refuse);

// The folder part of a host path: "." when it has no '/', "/" for a name in the root.
std::string FolderOf(const std::string& hostPath);
// The part after the last '/': the whole path when it has none, empty after a trailing '/'.
std::string NameOf(const std::string& hostPath);

}  // namespace device
