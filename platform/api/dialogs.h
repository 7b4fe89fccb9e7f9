// The dialog manager and message boxes.
#pragma once

#include "platform/api/types.h"
#include "platform/api/user.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// Buttons and statics beyond what the program itself names.
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr WPARAM BST_INDETERMINATE = 2;
constexpr WPARAM BST_PUSHED = 4;
constexpr WPARAM BST_FOCUS = 8;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;

// The default push button of a dialog.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The window class of every dialog, and the per-window words it keeps (DWL_MSGRESULT, DWL_DLGPROC,
// DWL_USER; each slot holds a pointer-sized value).
inline constexpr WCHAR WC_DIALOG[] = u"Dialog";
constexpr int DLGWINDOWEXTRA = 16;

// Runs a modal dialog from an in-memory template (the dialog resource as loaded) in a nested message
// loop, with the owner's top-level window disabled meanwhile. Returns the value given to EndDialog
// once the message during which it was called is handled, or -1 when the dialog cannot be created
// (no template, an unknown control class). A quit message ends it with 0 and is posted again.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam);
// Creates the same dialog without running it; the caller feeds it through IsDialogMessageW and
// destroys it. Null when the template cannot be read.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam);
// Marks a modal dialog as finished; the modal loop returns `result` once the current message is done.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog class's own handling of a message (it never calls the dialog procedure): the close
// request posts IDCANCEL, activation gives the focus back to the control that had it, colours and
// background are the window colour's.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Keyboard navigation: Tab and Shift+Tab among tab stops, arrows within a group, Enter and Esc as
// IDOK and IDCANCEL. Returns TRUE when the message was for the dialog (it is then fully handled).
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// An empty field, or one that does not start with a number (after spaces and, when signed, a minus
// sign), reads as 0 with *translated FALSE; so does a number out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of the dialog's font to pixels, in place.
BOOL MapDialogRect(HWND dialog, RECT* rect);

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// A modal box of the device, the full width of the screen: the caption, the icon the style asks for,
// the text wrapped, and its buttons; a box with an OK button gets the shell's Done button too.
// Returns the id of the button that closed it; the close request and Esc answer Cancel, else OK,
// else No. 0 for a button set other than the four above.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
