// The handheld shell: menu bar, input panel, full-screen dialogs, activation, folders, launching.
#pragma once

#include "platform/api/types.h"

// Kept by the shell between activate and setting-change messages; the program never looks inside.
struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    DWORD flags;
};
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info, DWORD flags);
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info);

// The menu bar at the bottom of the screen.
constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;  // menu-bar resource (type 10) id
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;  // out: the new bar
    COLORREF clrBk;
};
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
constexpr UINT TB_SETTOOLTIPS = 0x0451;  // 1105: wParam count, lParam array of LPCWSTR (may hold nulls)
constexpr WORD MENUBAR_IMAGE_NONE = 65534;
constexpr int MENUBAR_HEIGHT_AT_96DPI = 26;

// The input panel.
constexpr UINT SPI_SETWORKAREA = 47;  // wParam of the setting-change message when the screen's size changed
constexpr UINT SPI_SETSIPINFO = 224;  // wParam of the setting-change message when the panel goes up or down
constexpr UINT SPI_GETSIPINFO = 225;
constexpr DWORD SIPF_ON = 0x0001;
struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT flags);
BOOL SipShowIM(DWORD flags);  // SIPF_ON raises the panel, 0 lowers it

// Extra shell controls, among them the input-panel preference control.
BOOL SHInitExtraControls();
inline constexpr WCHAR WC_SIPPREF[] = u"SIPPREF";

// Full-screen dialogs and the Done button.
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
BOOL SHInitDialog(SHINITDLGINFO* info);
constexpr DWORD SHDB_SHOW = 1;
constexpr DWORD SHDB_HIDE = 2;
BOOL SHDoneButton(HWND dialog, DWORD state);
// Lets the shell follow the input panel for a dialog; called with each of its messages.
void SHInputDialog(HWND dialog, UINT message, WPARAM wParam);

// Special folders.
constexpr int CSIDL_PERSONAL = 5;
// Where the device keeps per-user state of its programs: $XDG_STATE_HOME, else ~/.local/state.
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);

// Launching documents.
struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
// Verb "open" (or none) only; the file is a platform path. Fails with ERROR_NO_ASSOCIATION when no
// host program could be started for it.
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
