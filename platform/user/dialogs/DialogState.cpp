/*
 * Keeps the state of each dialog in one process-wide map keyed by window handle, from
 * AddDialogState until RemoveDialogState.
 */
#include "platform/user/dialogs/DialogState.h"

#include <unordered_map>

#include "platform/api/gdi.h"
#include "platform/kernel/HandleValues.h"

namespace device {

namespace {

std::unordered_map<std::uintptr_t, DialogState>& States() {
    static std::unordered_map<std::uintptr_t, DialogState> states;
    return states;
}

// Handles that differ only in the flag reach the same entry.
std::uintptr_t Key(HWND dialog) { return StripHandleFlag(HandleValue(dialog)); }

}  // namespace

DialogState& AddDialogState(HWND dialog) { return States()[Key(dialog)] = DialogState{}; }

// The pointer stays valid while other dialogs come and go, but not past this entry's removal.
DialogState* FindDialogState(HWND dialog) {
    if (!dialog) return nullptr;
    auto it = States().find(Key(dialog));
    return it == States().end() ? nullptr : &it->second;
}

// A repeated call finds no entry, so the font is not deleted twice.
void RemoveDialogState(HWND dialog) {
    auto it = States().find(Key(dialog));
    if (it == States().end()) return;
    if (it->second.fontOwnership == FontOwnership::Owned && it->second.font) DeleteObject(it->second.font);
    States().erase(it);
}

}  // namespace device
