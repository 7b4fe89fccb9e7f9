// Platform attributes and times of a host file.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/api/kernel.h"

namespace device {

DWORD AttributesOf(const std::string& hostPath, const struct stat& info);

// 100-nanosecond ticks since 1601-01-01, the platform's file time.
FILETIME FileTimeFrom(const struct timespec& time);

}  // namespace device
