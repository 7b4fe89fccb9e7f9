/*
 * Keeps launch requests in one process-wide list, in arrival order; readers get a reference to the
 * live list, so clearing empties it for them too.
 */
#include "platform/shell/LaunchRecord.h"

namespace device {
namespace {

std::vector<LaunchRequest>& Requests() {
    static std::vector<LaunchRequest> requests;
    return requests;
}

}  // namespace

void RecordLaunch(LaunchRequest request) { Requests().push_back(std::move(request)); }
const std::vector<LaunchRequest>& RecordedLaunches() { return Requests(); }
void ClearRecordedLaunches() { Requests().clear(); }

}  // namespace device
