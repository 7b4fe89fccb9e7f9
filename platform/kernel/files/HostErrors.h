// Host errno values in terms of the platform's error codes.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

enum class IoKind { Other, Read, Write };

// hostPath, when given, tells a missing file (its folder exists) from a missing folder.
DWORD ErrorFromErrno(int error, const std::string& hostPath = {}, IoKind kind = IoKind::Other);

// SetLastError(ErrorFromErrno(...)) for the current errno.
void SetLastErrorFromErrno(const std::string& hostPath = {}, IoKind kind = IoKind::Other);

}  // namespace device
