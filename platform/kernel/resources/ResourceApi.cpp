// The resource services of the platform API over the module registry.
#include <algorithm>
#include <cstring>

#include "platform/api/resources.h"
#include "platform/kernel/resources/ResourceFormat.h"
#include "platform/kernel/resources/ResourceModules.h"

using device::ResourceModules;

namespace {

WORD TypeId(LPCWSTR integerResource) { return LOWORD(reinterpret_cast<std::uintptr_t>(integerResource)); }

// An HRSRC here is the address of a ResourceEntry, so it must lie in the module's own table before
// it is dereferenced; a handle found in another module gives null.
const ResourceEntry* EntryOf(HINSTANCE instance, HRSRC resource) {
    const auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
    return ResourceModules::Instance().Holds(instance, entry) ? entry : nullptr;
}

}  // namespace

// Only integer names and types are looked up; a string pointer for either returns null without a
// search.
HRSRC FindResourceW(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    const ResourceEntry* entry = ResourceModules::Instance().Find(instance, TypeId(type), TypeId(name));
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    const ResourceEntry* entry = EntryOf(instance, resource);
    // Resource data is read-only; the platform's callers lock it and read it in place.
    return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

// LoadResource already returns the address of the bytes, so locking has nothing to do and null
// stays null.
LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    const ResourceEntry* entry = EntryOf(instance, resource);
    return entry ? entry->size : 0;
}

// A missing id, an id above 0xFFFF or a malformed resource all read as an empty text and return 0.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer || bufferMax < 0) return 0;
    static const WCHAR empty[] = u"";
    std::u16string_view text;
    if (id <= 0xFFFF) {
        if (const ResourceEntry* entry = ResourceModules::Instance().Find(instance, TypeId(RT_STRING), static_cast<WORD>(id))) {
            auto parsed = device::ReadStringResource(entry->data, entry->size);
            if (parsed) text = *parsed;
        }
    }
    // With a zero size, buffer is really the address of a pointer: it receives the text in place,
    // nothing is copied, and the length leaves out the terminator.
    if (bufferMax == 0) {
        *reinterpret_cast<LPCWSTR*>(buffer) = text.empty() ? empty : text.data();
        return static_cast<int>(text.size());
    }
    // One unit is kept for the terminator: a text of 5 units with bufferMax 4 copies 3 and returns
    // 3.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    if (count) std::memcpy(buffer, text.data(), count * sizeof(WCHAR));
    buffer[count] = 0;
    return static_cast<int>(count);
}

HINSTANCE RegisterResourceModule(const ResourceModuleData& data) { return ResourceModules::Instance().Register(data); }
