// What the parts of the combo box share: its state, its list and its notifications.
#pragma once

#include <string>

#include "platform/api/user.h"
#include "platform/user/controls/ComboBoxField.h"
#include "platform/user/controls/ControlProc.h"
#include "platform/user/controls/ListBoxControl.h"

namespace device {

enum class ComboKind { Typing, ListOnly };

// The per-window word that holds the state.
constexpr int ComboStateSlot = 0;

struct ComboState {
    ComboKind kind = ComboKind::ListOnly;
    HWND list = nullptr;  // the dropped list, hidden while closed
    HFONT font = nullptr;
    ComboBoxField field;  // the typing kind's text
    int fullHeight = 0;   // the height it was created with: the field and the dropped list
    int currentAtDrop = -1;
    bool dropped = false;
    bool focused = false;
    ControlLife life;
};

ComboState* ComboStateOf(HWND combo);
DWORD ComboStyle(HWND combo);

// Passes a message on to the list (CB_ERR when it is gone).
LRESULT ComboToList(const ComboState& state, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
int ComboCurrent(const ComboState& state);
int ComboCount(const ComboState& state);
std::u16string ComboItemText(const ComboState& state, int index);
// What the field shows: the typed text, or the current item's.
std::u16string ComboShownText(const ComboState& state);

void ComboNotify(HWND combo, WORD code);
void ComboRedraw(HWND combo);
int ComboFieldHeight(const ComboState& state);
void ComboSetFieldText(ComboState& state, std::u16string text);

// The dropped list's place on the screen.
RECT ComboDropRect(HWND combo, const ComboState& state);
void ComboDrop(HWND combo, ComboState& state);
// Closes the list; `ending` (CBN_SELENDOK or CBN_SELENDCANCEL) is reported before CBN_CLOSEUP.
void ComboCloseUp(HWND combo, ComboState& state, WORD ending);
// The user made `index` current.
void ComboChoose(HWND combo, ComboState& state, int index);
void OnComboDropListEvent(HWND combo, DropListEvent event, int index);

LRESULT OnComboKeyDown(HWND combo, ComboState& state, WPARAM key);
LRESULT OnComboChar(HWND combo, ComboState& state, WPARAM ch);
LRESULT OnComboButtonDown(HWND combo, ComboState& state, LPARAM lParam);

}  // namespace device
