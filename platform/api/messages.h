// Message numbers, window styles, control messages and key codes of the platform.
#pragma once

#include "platform/api/types.h"

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Win32 posts this to the thread's queue, not to a window: the message loop sees it and ends, so a
// window procedure must not wait for it. Cleanup for a window belongs in WM_DESTROY.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
// The seven WM_CTLCOLOR numbers run without a gap from 0x0132 to 0x0138, so a range check covers
// them. By Win32 convention wParam is the device context to set up and the result is the
// background brush.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_LOWMEMORY = 0x03FF;  // 1023: the device sends it when memory runs low
// Numbers from here up belong to the window class that receives them, so the same value can mean
// something else to another class. WM_PRIVATE_1045 is WM_USER + 21, and EM_REDO further down is
// WM_USER + 0x54.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_PRIVATE_1045 = 0x0415;  // 1045: a class-private message dialogs dispatch

// WM_ACTIVATE carries this in the low word of wParam. As inactive is 0, a nonzero low word means
// activation, whether by a tap or otherwise.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Mouse key state in wParam of stylus messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits that combine: a tap with Shift held gives MK_LBUTTON | MK_SHIFT = 0x0005, so test
// them with & and not with ==.
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
// The turn sits in the high word and is signed: wParam 0xFF880000 has the high word 0xFF88, which
// the cast to int16_t below reads as -120, one step back. Without the cast it would read as 65416.
constexpr int WHEEL_DELTA = 120;
// The signed turn of the wheel a WM_MOUSEWHEEL carries, in multiples of WHEEL_DELTA.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<std::int16_t>(HIWORD(w)); }

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0 and cannot be tested with &; a window is overlapped when neither WS_POPUP nor
// WS_CHILD is set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// This is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000), so a window with just a border
// already gives a nonzero result for style & WS_CAPTION. Test for a caption with (style &
// WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
// The lowest general style bit. The 16 bits below it hold the styles of each control class and
// overlap between classes: 0x0001 is ES_CENTER for an edit control, BS_DEFPUSHBUTTON for a button
// and LBS_NOTIFY for a list box.
constexpr DWORD WS_TABSTOP = 0x00010000;

// Extended styles live in a word of their own (GWL_EXSTYLE) and reuse the bit values of the normal
// ones: WS_EX_CAPTIONOKBTN has the same value as WS_POPUP. Mixing the two words compiles without
// complaint.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;  // a tap on the window does not activate it
constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;  // an OK (Done) button in the caption

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// The literal 0x80000000 is unsigned, hence the cast; the result is the smallest int, -2147483648,
// which no real position or size needs.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Indexes of the per-window words.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
// The DWL_ indexes are zero or positive, so they cannot collide with the negative GWL_ ones. By
// Win32 convention a dialog procedure stores a message's result here and returns TRUE, because its
// own return value just says whether it handled the message.
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// Edit control ("EDIT").
constexpr DWORD ES_LEFT = 0x0000;
// Alignment has no bit for left: ES_LEFT is 0 and applies when neither ES_CENTER nor ES_RIGHT is
// set.
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
// In Win32 this takes a character index and not a line number, so a line number goes through
// EM_LINEINDEX first. EM_LINEFROMCHAR is the way back from character to line.
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
// By Win32 convention the caller puts the buffer's size in its first WORD before sending, and the
// copied line gets no terminator.
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETTABSTOPS = 0x00CB;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
// A second name for the same number, so one switch cannot have a case for both.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_CANREDO = 0x0455;  // device extension: redo of the undo history
constexpr UINT EM_REDO = 0x0454;     // device extension
// Device extension: copies the characters [cpMin, cpMax) and a terminator into lpstrText (which
// holds cpMax - cpMin + 1 units); returns the number copied.
constexpr UINT EM_GETTEXTRANGE = 0x044B;
// With cpMin 10 and cpMax 15 the message copies 5 characters, so lpstrText needs room for 6 units.
// The caller supplies that buffer, and the structure has no field for its size.
struct TEXTRANGEW {
    LONG cpMin;
    LONG cpMax;
    LPWSTR lpstrText;
};

// Notification codes are WORDs because WM_COMMAND carries them in the high word of wParam, with
// the control's id in the low word.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD EN_HSCROLL = 0x0601;
constexpr WORD EN_VSCROLL = 0x0602;

// Static control ("STATIC").
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
// The low SS_ values are kinds and not independent flags: SS_ICON (3) equals SS_CENTER | SS_RIGHT,
// so testing the SS_CENTER bit would also match an icon.
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;

// Button control ("BUTTON").
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
// Mask with this and compare the whole value. BS_AUTORADIOBUTTON is 0x0009, so a plain test of bit
// 0x0001 would take it for BS_DEFPUSHBUTTON.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
// Zero is also the high word of a WM_COMMAND from a menu; in Win32 lParam tells them apart, being
// the control's window for a button and 0 for a menu.
constexpr WORD BN_CLICKED = 0;

// Combo box ("COMBOBOX").
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
// CBS_DROPDOWNLIST (3) has the bits of both other kinds, so compare style & CBS_TYPEMASK with a
// kind instead of testing single bits.
constexpr DWORD CBS_TYPEMASK = 0x0003;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// LRESULT is signed, so a test for a result below 0 catches both this and CB_ERRSPACE.
// CB_GETITEMDATA is ambiguous if an item's own data may be -1.
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// List box ("LISTBOX").
constexpr DWORD LBS_NOTIFY = 0x0001;
// In a sorted list LB_ADDSTRING picks the position itself, so use the index it returns;
// LB_INSERTSTRING puts the item where it is told and can break the order.
constexpr DWORD LBS_SORT = 0x0002;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// Scroll bars.
constexpr int SB_HORZ = 0;
// SB_HORZ and SB_VERT name a bar, while the WORD codes below name an action, and their values
// overlap: SB_VERT and SB_LINEDOWN are both 1. The action codes serve both directions, so
// SB_LINEUP in WM_HSCROLL means left.
constexpr int SB_VERT = 1;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;

// Dialog codes (WM_GETDLGCODE results).
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// A control returns these bits combined, such as DLGC_WANTARROWS | DLGC_WANTCHARS = 0x0081, to
// keep keys that the dialog would otherwise use for navigation.
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Standard dialog command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_STATIC = -1;

// Virtual keys.
constexpr WORD VK_LBUTTON = 0x01;  // the stylus, as GetKeyState reports it
// Key codes are not characters: 'a' is 0x61, which as a key is VK_NUMPAD0 + 1, and '.' is 0x2E,
// which is VK_DELETE. Letters keep the capital's code whether or not Shift is down.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr WORD VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69: the keypad's digits with NumLock on
constexpr WORD VK_F1 = 0x70;
// Function keys are consecutive, so Fn is VK_F1 + n - 1: F12 is 0x70 + 11 = 0x7B.
constexpr WORD VK_F12 = 0x7B;

// List and combo box messages beyond what the program itself names (the device's file dialogs and
// the script host use them).
constexpr LRESULT LB_ERRSPACE = -2;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETITEMRECT = 0x0198;    // wParam index, lParam RECT* in client coordinates
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;  // lParam RECT* of the dropped list, screen coordinates
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETTOPINDEX = 0x015B;
constexpr UINT CB_SETTOPINDEX = 0x015C;
constexpr WORD VK_F4 = 0x73;
