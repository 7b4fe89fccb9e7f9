// What the dialog manager keeps about each dialog window beyond its window words.
#pragma once

#include "platform/api/dialogs.h"

namespace device {

enum class FontOwnership { Shared, Owned };

struct DialogState {
    HFONT font = nullptr;
    FontOwnership fontOwnership = FontOwnership::Shared;
    SIZE baseUnits{};
    HWND focus = nullptr;    // the control that gets the focus back when the dialog is activated
    WORD defaultId = IDOK;   // what Enter presses when the focus is not on a push button
    bool modal = false;      // the modal loop forgets the state; otherwise the destroy message does
    bool ended = false;
    INT_PTR result = 0;
};

// Created with the dialog window, forgotten when it is destroyed (the font goes with it).
DialogState& AddDialogState(HWND dialog);
DialogState* FindDialogState(HWND dialog);
void RemoveDialogState(HWND dialog);

}  // namespace device
