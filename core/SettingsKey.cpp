/*
 * Holds one registry key handle. OpenOrCreate has to succeed before values are read or written,
 * since both act on the held key.
 */
#include "core/SettingsKey.h"

SettingsKey::SettingsKey() : key(nullptr) {}

SettingsKey::~SettingsKey() {
    if (key) RegCloseKey(key);
}

LONG SettingsKey::OpenOrCreate(HKEY root, LPCWSTR path) {
    // Closing the earlier key first lets one object be reopened without leaking a handle.
    if (key) {
        RegCloseKey(key);
        key = nullptr;
    }
    DWORD disposition = 0;
    return RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, &disposition);
}

LONG SettingsKey::ReadBinary(LPCWSTR name, void* buffer, DWORD capacity) {
    DWORD type = REG_BINARY;
    DWORD size = capacity;
    return RegQueryValueExW(key, name, nullptr, &type, static_cast<BYTE*>(buffer), &size);
}

LONG SettingsKey::WriteBinary(LPCWSTR name, const void* data, DWORD size) {
    return RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}
