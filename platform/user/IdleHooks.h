// Work the device does whenever its message queue runs empty (serving sockets and the like), and the
// descriptors the loop then sleeps on so that such work wakes it instead of a poll.
#pragma once

#include <functional>
#include <vector>

namespace device {

// readable, when given, appends the descriptors whose readiness means the hook has work.
void AddIdleHook(std::function<void()> hook, std::function<void(std::vector<int>&)> readable = {});
bool HasIdleHooks();
void RunIdleHooks();
std::vector<int> IdleDescriptors();
void ClearIdleHooks();

}  // namespace device
