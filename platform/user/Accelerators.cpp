// Accelerator tables and their translation into command messages.
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/user/Accelerators.h"

#include "platform/api/kernel.h"
#include "platform/api/resources.h"
#include "platform/kernel/HandleValues.h"
#include "platform/kernel/resources/ResourceFormat.h"
#include "platform/user/Window.h"

namespace device {

namespace {

// Keyed by handle value without its flag bit; lookups strip that bit first, so a flagged handle
// finds the same table.
std::unordered_map<std::uintptr_t, std::vector<ACCEL>>& Tables() {
    static std::unordered_map<std::uintptr_t, std::vector<ACCEL>> tables;
    return tables;
}

// The high bit of GetKeyState means the key is down; the low bit is the toggle state and is masked
// out.
bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool Matches(const ACCEL& entry, const MSG& msg) {
    bool alt = Down(VK_MENU);
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        // Modifiers must agree exactly, both ways: an entry for Ctrl+S does not match while Shift
        // is held as well.
        return entry.key == msg.wParam && ((entry.fVirt & FSHIFT) != 0) == Down(VK_SHIFT) &&
               ((entry.fVirt & FCONTROL) != 0) == Down(VK_CONTROL) && ((entry.fVirt & FALT) != 0) == alt;
    }
    // Character entries compare the typed character, which already reflects Shift and Ctrl, so
    // only Alt is tested separately.
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    return entry.key == msg.wParam && ((entry.fVirt & FALT) != 0) == alt;
}

}  // namespace

void ClearAcceleratorTables() { Tables().clear(); }

}  // namespace device

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
    if (entries == nullptr || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::uintptr_t value = device::NewHandleValue();
    try {
        // The right side is evaluated first, so if copying the entries runs out of memory no empty
        // table is left under the new handle.
        device::Tables()[value] = std::vector<ACCEL>(entries, entries + count);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return HandleFromValue<HACCEL>(value);
}

// Converts the resource's entries and registers them as a new table, so each successful call
// returns a separate handle to destroy.
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR tableName) {
    HRSRC found = FindResourceW(instance, tableName, RT_ACCELERATOR);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* data = static_cast<const BYTE*>(LockResource(loaded));
    if (!data) return nullptr;
    auto parsed = device::ReadAccelerators(data, SizeofResource(instance, found));
    // A resource that does not parse and one without entries fail alike; CreateAcceleratorTableW
    // would refuse an empty list anyway.
    if (!parsed || parsed->empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<ACCEL> entries;
    for (const auto& e : *parsed) entries.push_back(ACCEL{static_cast<BYTE>(e.flags), e.key, e.command});
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    return device::Tables().erase(device::StripHandleFlag(HandleValue(table))) ? TRUE : FALSE;
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg) {
    // A null table or message means nothing to translate, and the last error is left alone.
    if (msg == nullptr || table == nullptr) return 0;
    auto it = device::Tables().find(device::StripHandleFlag(HandleValue(table)));
    if (it == device::Tables().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!device::FindWindowRecord(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Copied: the command may destroy the table.
    const std::vector<ACCEL> entries = it->second;
    // The first match in table order wins. An entry with command 100 sends wParam 0x00010064, and
    // 1 is returned whatever the window answers, telling the caller that the message is used up.
    for (const ACCEL& entry : entries) {
        if (!device::Matches(entry, *msg)) continue;
        // Notification code 1 marks a command that came from an accelerator.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
