/*
 * Keeps the process-wide list of resource modules and finds their entries by type and id. Register
 * gives a module its handle and builds a sorted index of pointers into its table; Find searches
 * that index, and Holds checks a pointer against the table itself. The data is not copied, so it
 * must outlive the registry's use of it. One mutex guards the list, taken by each public operation
 * after Instance.
 */
#include "platform/kernel/resources/ResourceModules.h"

#include <algorithm>
#include <functional>

#include "platform/kernel/HandleValues.h"

namespace device {

namespace {

bool Before(const ResourceEntry* entry, WORD type, WORD id) {
    return entry->type < type || (entry->type == type && entry->id < id);
}

}  // namespace

ResourceModules& ResourceModules::Instance() {
    static ResourceModules registry;
    return registry;
}

HINSTANCE ResourceModules::Register(const ResourceModuleData& data) {
    std::lock_guard lock(mutex);
    // Registering the same data object again returns its first handle; the match is by address,
    // not by content.
    for (const auto& module : modules)
        if (module->data == &data) return module->instance;
    auto module = std::make_unique<Module>();
    module->instance = HandleFromValue<HINSTANCE>(NewHandleValue());
    module->data = &data;
    if (data.entries)
        for (std::size_t i = 0; i < data.count; ++i) module->byTypeAndId.push_back(&data.entries[i]);
    // The sort must be stable: equal type and id keep their table order, so the search lands on
    // the earliest duplicate.
    std::stable_sort(module->byTypeAndId.begin(), module->byTypeAndId.end(),
                     [](const ResourceEntry* a, const ResourceEntry* b) { return Before(a, b->type, b->id); });
    modules.push_back(std::move(module));
    return modules.back()->instance;
}

// Expects the mutex to be held already; locking here again would be invalid, as std::mutex is not
// recursive.
const ResourceModules::Module* ResourceModules::Lookup(HINSTANCE instance) const {
    if (!instance) return modules.empty() ? nullptr : modules.front().get();
    const std::uintptr_t value = StripHandleFlag(HandleValue(instance));
    for (const auto& module : modules)
        if (HandleValue(module->instance) == value) return module.get();
    return nullptr;
}

const ResourceEntry* ResourceModules::Find(HINSTANCE instance, WORD type, WORD id) const {
    std::lock_guard lock(mutex);
    const Module* module = Lookup(instance);
    if (!module) return nullptr;
    const auto& index = module->byTypeAndId;
    // The key is captured by the lambda, so the nullptr value is only a placeholder.
    auto found = std::lower_bound(index.begin(), index.end(), nullptr,
                                  [type, id](const ResourceEntry* entry, std::nullptr_t) {
                                      return Before(entry, type, id);
                                  });
    // The search yields the first entry not before the key, which may be a different one or the
    // end.
    if (found == index.end() || (*found)->type != type || (*found)->id != id) return nullptr;
    return *found;
}

bool ResourceModules::Holds(HINSTANCE instance, const ResourceEntry* entry) const {
    std::lock_guard lock(mutex);
    const Module* module = Lookup(instance);
    if (!module || !entry || !module->data->entries) return false;
    const ResourceEntry* first = module->data->entries;
    // std::less orders unrelated pointers too, which the built-in comparison does not promise.
    std::less<const ResourceEntry*> less;
    return !less(entry, first) && less(entry, first + module->data->count);
}

}  // namespace device
