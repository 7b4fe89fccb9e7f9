#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/kernel/HandleValues.h"
#include "platform/kernel/settings/SettingsFile.h"
#include "platform/kernel/settings/SettingsStore.h"

namespace {

struct Registry {
    std::mutex lock;
    device::SettingsDocument current;
    // The version of the file `current` was read from or saved as.
    std::optional<device::SettingsFileStamp> stamp;
    // Keys created in this process and not yet written; they survive a reload from the file.
    std::vector<std::u16string> pendingKeys;
    std::map<std::uintptr_t, std::u16string> openKeys;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

const char16_t* RootName(HKEY root) {
    if (root == HKEY_CLASSES_ROOT) return u"HKEY_CLASSES_ROOT";
    if (root == HKEY_CURRENT_USER) return u"HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE";
    return nullptr;
}

// The full path of an open key or root; false for a handle that is neither. Caller holds the lock.
bool PathOf(Registry& registry, HKEY key, std::u16string& path) {
    if (const char16_t* root = RootName(key)) {
        path = root;
        return true;
    }
    auto found = registry.openKeys.find(device::StripHandleFlag(HandleValue(key)));
    if (found == registry.openKeys.end()) return false;
    path = found->second;
    return true;
}

// Appends a relative key path; empty components and names the file cannot carry are refused.
bool JoinPath(std::u16string& path, LPCWSTR subKey) {
    if (subKey == nullptr || subKey[0] == 0) return true;
    std::u16string_view rest(subKey);
    if (!device::IsWritableSettingsName(rest)) return false;
    while (!rest.empty()) {
        std::size_t slash = rest.find(u'\\');
        std::u16string_view part = rest.substr(0, slash);
        if (part.empty()) return false;
        path += u'\\';
        path += part;
        if (slash == std::u16string_view::npos) break;
        rest.remove_prefix(slash + 1);
        if (rest.empty()) break;  // one trailing separator is harmless
    }
    return true;
}

// Reads the file again only when it changed on disk since it was last read or written here.
void Reload(Registry& registry) {
    if (registry.stamp && *registry.stamp == device::CurrentSettingsStamp()) return;
    device::SettingsFileStamp stamp;
    registry.current = device::LoadSettings(&stamp);
    registry.stamp = stamp;
    for (const std::u16string& pending : registry.pendingKeys) {
        if (!registry.current.KeyExists(pending)) registry.current.Ensure(pending);
    }
}

HKEY NewKeyHandle(Registry& registry, const std::u16string& path) {
    std::uintptr_t value = device::NewHandleValue();
    registry.openKeys[value] = path;
    return HandleFromValue<HKEY>(value);
}

bool FileHolds(const std::string& path, const std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string held((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return !file.bad() && held == text;
}

// Applies a change to a copy, saves it, and keeps it only when the save succeeded. A change that
// leaves the file's bytes as they are (the same value written again, as at every exit) writes
// nothing: the file's flush to disk costs more than the rest of a start.
template <typename Change>
LONG Commit(Registry& registry, const std::u16string& path, Change change) {
    device::SettingsDocument next = registry.current;
    if (LONG status = change(next.Ensure(path)); status != ERROR_SUCCESS) return status;
    if (FileHolds(device::SettingsFilePath(), device::FormatSettings(next))) {
        registry.current = std::move(next);
        registry.pendingKeys.clear();
        return ERROR_SUCCESS;
    }
    if (DWORD error = device::SaveSettings(next); error != ERROR_SUCCESS) return static_cast<LONG>(error);
    registry.current = std::move(next);
    registry.stamp = device::CurrentSettingsStamp();
    registry.pendingKeys.clear();
    return ERROR_SUCCESS;
}

// The full path of subKey under root, with the store freshly read; the registry's lock is held.
LONG OpenPath(Registry& registry, HKEY root, LPCWSTR subKey, std::u16string& path) {
    if (!PathOf(registry, root, path)) return ERROR_INVALID_HANDLE;
    if (!JoinPath(path, subKey)) return ERROR_INVALID_PARAMETER;
    Reload(registry);
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, void*, HKEY* result,
                     DWORD* disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    std::u16string path;
    if (LONG status = OpenPath(registry, root, subKey, path); status != ERROR_SUCCESS) return status;
    bool existed = registry.current.KeyExists(path);
    if (!existed) {
        registry.current.Ensure(path);
        registry.pendingKeys.push_back(path);
    }
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewKeyHandle(registry, path);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    std::u16string path;
    if (LONG status = OpenPath(registry, root, subKey, path); status != ERROR_SUCCESS) return status;
    if (RootName(root) == nullptr || path != RootName(root)) {
        if (!registry.current.KeyExists(path)) return ERROR_FILE_NOT_FOUND;
    }
    *result = NewKeyHandle(registry, path);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    std::u16string path;
    if (!PathOf(registry, key, path)) return ERROR_INVALID_HANDLE;
    const device::SettingsSection* section = registry.current.Find(path);
    const device::SettingsValue* value = section != nullptr ? section->Find(name != nullptr ? name : u"") : nullptr;
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type != nullptr) *type = value->type;
    auto needed = static_cast<DWORD>(value->data.size());
    if (size == nullptr) return ERROR_SUCCESS;
    if (data != nullptr && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr && needed > 0) std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
    std::u16string valueName = name != nullptr ? name : u"";
    if (!device::IsWritableSettingsName(valueName)) return ERROR_INVALID_PARAMETER;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    std::u16string path;
    if (!PathOf(registry, key, path)) return ERROR_INVALID_HANDLE;
    device::SettingsValue value{valueName, type, std::vector<BYTE>(data, data + size)};
    return Commit(registry, path, [&](device::SettingsSection& section) -> LONG {
        section.Set(std::move(value));
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    std::u16string path;
    if (!PathOf(registry, key, path)) return ERROR_INVALID_HANDLE;
    std::u16string valueName = name != nullptr ? name : u"";
    return Commit(registry, path, [&](device::SettingsSection& section) -> LONG {
        return section.Remove(valueName) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegCloseKey(HKEY key) {
    if (RootName(key) != nullptr) return ERROR_SUCCESS;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.lock);
    return registry.openKeys.erase(device::StripHandleFlag(HandleValue(key))) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
