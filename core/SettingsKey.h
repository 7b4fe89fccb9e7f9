// One open key of the settings store, closed when the holder goes out of scope.
#pragma once

#include "platform/api/platform.h"

class SettingsKey {
public:
    SettingsKey();
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;
    virtual ~SettingsKey();

    // Each returns the store's status: 0 for success, otherwise its error code.
    LONG OpenOrCreate(HKEY root, LPCWSTR path);
    LONG ReadBinary(LPCWSTR name, void* buffer, DWORD capacity);
    LONG WriteBinary(LPCWSTR name, const void* data, DWORD size);

private:
    HKEY key;
};
