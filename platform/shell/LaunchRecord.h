// The documents the headless device was asked to open; it records them instead of starting programs.
#pragma once

#include "platform/host/Inspection.h"

namespace device {

void RecordLaunch(LaunchRequest request);
void ClearRecordedLaunches();

}  // namespace device
