/*
 * Keeps a list of callbacks for the message loop: RunIdleHooks does their work, and
 * IdleDescriptors gathers what the loop should sleep on.
 */
#include "platform/user/IdleHooks.h"

namespace device {

namespace {

struct IdleHook {
    std::function<void()> run;
    std::function<void(std::vector<int>&)> readable;
};

std::vector<IdleHook>& Hooks() {
    static std::vector<IdleHook> hooks;
    return hooks;
}

}  // namespace

void AddIdleHook(std::function<void()> hook, std::function<void(std::vector<int>&)> readable) {
    // An empty hook is dropped together with its descriptor callback.
    if (hook) Hooks().push_back(IdleHook{std::move(hook), std::move(readable)});
}

bool HasIdleHooks() { return !Hooks().empty(); }

void RunIdleHooks() {
    // A hook may add another; the new one runs from the next idle on.
    std::size_t count = Hooks().size();
    for (std::size_t i = 0; i < count; ++i) {
        // Run from a copy: a hook that adds another may reallocate the vector and destroy the
        // function being executed.
        auto hook = Hooks()[i].run;
        hook();
    }
}

std::vector<int> IdleDescriptors() {
    std::vector<int> fds;
    std::size_t count = Hooks().size();
    for (std::size_t i = 0; i < count; ++i) {
        auto readable = Hooks()[i].readable;
        if (readable) readable(fds);
    }
    return fds;
}

void ClearIdleHooks() { Hooks().clear(); }

}  // namespace device
