// The registry of resource modules: compiled resource data linked into the process, each known by
// the instance handle it was given when registered.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/resources.h"

namespace device {

class ResourceModules {
public:
    static ResourceModules& Instance();

    HINSTANCE Register(const ResourceModuleData& data);
    // A null instance means the first module registered: the program's own.
    const ResourceEntry* Find(HINSTANCE instance, WORD type, WORD id) const;
    // Whether `entry` is one of the entries of the module, so a stray handle is never followed.
    bool Holds(HINSTANCE instance, const ResourceEntry* entry) const;

private:
    struct Module {
        HINSTANCE instance;
        const ResourceModuleData* data;
        std::vector<const ResourceEntry*> byTypeAndId;  // sorted; the first of duplicates wins
    };

    const Module* Lookup(HINSTANCE instance) const;

    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Module>> modules;
};

}  // namespace device
