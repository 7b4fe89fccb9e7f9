// Menus: loaded from resources or built at run time, shown as popups over the screen.
#pragma once

#include "platform/api/types.h"

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;

// Item flags (AppendMenuW, EnableMenuItem, CheckMenuItem).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenuEx options: where the menu goes relative to the point, and how the choice comes back.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;   // no WM_INITMENUPOPUP
constexpr UINT TPM_RETURNCMD = 0x0100;  // the chosen id is the result; no WM_COMMAND

// Screen area the menu must not cover (for a drop-down, its button).
struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the submenus it holds.
BOOL DestroyMenu(HMENU menu);
// With MF_POPUP, item is the submenu's handle, which the menu then owns.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// Both return the item's previous state (MF_GRAYED or MF_CHECKED), or 0xFFFFFFFF when there is no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);                 // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);     // 0xFFFFFFFF for a submenu or no item
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int bufferLength, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Shows the popup at (x, y) in screen pixels and returns when an item is chosen or the menu is
// dismissed (Esc, a tap outside). The owner gets WM_INITMENUPOPUP first and WM_COMMAND with the
// chosen id after (unless TPM_NONOTIFY / TPM_RETURNCMD). Result: the id with TPM_RETURNCMD, else
// nonzero when an item was chosen.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reserved2);
