#include "platform/host/entry/WindowHostLoader.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/host/sdl/WindowHostEntry.h"

namespace device {

namespace {

// Where an installed editor keeps the module, beside its bin/ folder (cmake/Install.cmake puts it there).
constexpr char InstalledModuleFolder[] = "libexec/quiltpage";

// Beside the executable in a build folder, else where an install puts it.
std::filesystem::path ModulePath(const std::filesystem::path& folder) {
    const std::filesystem::path beside = folder / WindowHostModuleName;
    std::error_code missing;
    if (std::filesystem::exists(beside, missing)) return beside;
    const std::filesystem::path installed = folder.parent_path() / InstalledModuleFolder / WindowHostModuleName;
    return std::filesystem::exists(installed, missing) ? installed : beside;
}

}  // namespace

std::unique_ptr<Host> LoadWindowHost(int zoom, ScriptedInput script, std::string& error) {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    const std::filesystem::path module = ModulePath(failed ? std::filesystem::path(".") : self.parent_path());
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
