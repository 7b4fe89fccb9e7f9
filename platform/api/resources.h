// Resources: finding, loading and locking resource data, and loading strings.
#pragma once

#include <cstddef>

#include "platform/api/types.h"

// Resource types are integer ids carried in name pointers.
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(4);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPCWSTR RT_ACCELERATOR = MAKEINTRESOURCEW(9);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);  // also holds the menu-bar resources

// Only integer names and types are supported; a string name finds nothing.
HRSRC FindResourceW(HINSTANCE instance, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);

// Copies at most bufferMax - 1 characters of string `id` and terminates; returns the count copied.
// A missing string loads as empty and returns 0. With bufferMax 0, stores a read-only pointer to the
// zero-terminated text kept in the resources into *(LPCWSTR*)buffer and returns its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

// How compiled resources are linked in: the generated resource file defines ProgramResourceData(),
// and the device registers it as a module, whose instance the program then receives.
struct ResourceEntry {
    WORD type;
    WORD id;
    const BYTE* data;
    DWORD size;
};

struct ResourceModuleData {
    const ResourceEntry* entries;
    std::size_t count;
};

const ResourceModuleData& ProgramResourceData();

// Registering the same data twice returns the same instance.
HINSTANCE RegisterResourceModule(const ResourceModuleData& data);
