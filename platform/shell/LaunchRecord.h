// The documents the headless device was asked to open; it records them instead of starting programs.
#pragma once

#include <string>
#include <vector>

namespace device {

struct LaunchRequest {
    std::u16string verb;
    std::u16string path;  // as the program handed it
};

void RecordLaunch(LaunchRequest request);
const std::vector<LaunchRequest>& RecordedLaunches();
void ClearRecordedLaunches();

}  // namespace device
