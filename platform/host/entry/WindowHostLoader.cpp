#include "platform/host/entry/WindowHostLoader.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/host/sdl/WindowHostEntry.h"

namespace device {

std::unique_ptr<Host> LoadWindowHost(int zoom, ScriptedInput script, std::string& error) {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    const std::filesystem::path module = (failed ? std::filesystem::path(".") : self.parent_path()) / WindowHostModuleName;
    // Kept loaded for the rest of the run: the host's code lives in it until the process ends.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = std::string("cannot load the window host: ") + (why ? why : module.string());
        return nullptr;
    }
    auto create = reinterpret_cast<QuiltpageCreateWindowHostFunction>(::dlsym(handle, WindowHostEntryName));
    if (!create) {
        error = "cannot load the window host: " + module.string() + " has no entry";
        return nullptr;
    }
    return std::unique_ptr<Host>(create(zoom, &script, &error));
}

}  // namespace device
