#include "platform/user/IdleHooks.h"

#include <vector>

namespace device {

namespace {

std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

void AddIdleHook(std::function<void()> hook) {
    if (hook) Hooks().push_back(std::move(hook));
}

bool HasIdleHooks() { return !Hooks().empty(); }

void RunIdleHooks() {
    // A hook may add another; the new one runs from the next idle on.
    std::size_t count = Hooks().size();
    for (std::size_t i = 0; i < count; ++i) {
        auto hook = Hooks()[i];
        hook();
    }
}

void ClearIdleHooks() { Hooks().clear(); }

}  // namespace device
