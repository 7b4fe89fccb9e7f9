// Work the device does whenever its message queue runs empty (polling sockets and the like).
#pragma once

#include <functional>

namespace device {

void AddIdleHook(std::function<void()> hook);
bool HasIdleHooks();
void RunIdleHooks();
void ClearIdleHooks();

}  // namespace device
