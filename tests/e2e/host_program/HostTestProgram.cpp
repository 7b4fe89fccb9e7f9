// A small window program on the device, driven by the hosts' end-to-end scripts: a text box of its
// own (id 101, so that only the device is under test) to type into, a button that stamps the text, a list to choose from, and a close that asks
// first when there is text. It exits with 40 plus the length of its text, so a script can tell that
// the exit code is the program's.
#include <string>

#include "platform/api/platform.h"
#include "platform/host/entry/DeviceMain.h"

namespace {

constexpr int TextId = 101;
constexpr int StampId = 200;
constexpr int ChoiceId = 300;
// Keeps the program's own results apart from the 1 returned when start-up fails: an empty text
// ends with 40, "abc" with 43.
constexpr int ExitBase = 40;
constexpr WCHAR ClassName[] = u"HOSTTEST";
constexpr WCHAR TextBoxClass[] = u"TYPEBOX";

int exitCode = 0;

// The text box: characters append, Backspace erases, Home/End move the caret (Shift keeps the anchor).
struct TextBox {
    // The end of the selection that stays put while caret moves. Equal values mean no selection,
    // and either one may be the larger.
    int anchor = 0;
    int caret = 0;
} box;

int LengthOf(HWND window) { return GetWindowTextLengthW(window); }

// The text itself is kept as the window's text; only the selection lives in box, which is a single
// object and so serves a single text box.
LRESULT TextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHAR: {
            WCHAR buffer[1024] = {};
            // Reads at most 1022 characters and a terminator, which leaves room for the edit
            // below.
            int length = GetWindowTextW(window, buffer, 1023);
            if (wParam == 0x08) {
                if (length > 0) buffer[--length] = 0;
            } else if (wParam >= 0x20 || wParam == u'\t' || wParam == u'\r' || wParam == u'\n') {
                // The last place written is buffer[1021], so buffer[1022] stays the terminator. A
                // character typed into a full buffer is dropped.
                if (length < 1022) buffer[length++] = static_cast<WCHAR>(wParam);
            }
            SetWindowTextW(window, buffer);
            // Editing happens at the end of the text wherever the caret was, so both ends of the
            // selection move there.
            box.anchor = box.caret = length;
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_HOME || wParam == VK_END) {
                box.caret = wParam == VK_HOME ? 0 : LengthOf(window);
                // GetKeyState is negative while the key is down. With "abc" and the caret at 3,
                // Home gives 0,0, while Shift+Home leaves the anchor at 3 and selects 0 to 3.
                if (GetKeyState(VK_SHIFT) >= 0) box.anchor = box.caret;
            }
            return 0;
        case EM_GETSEL: {
            // The answer is in ascending order even when the selection was made backwards. Either
            // pointer may be null; the return value packs both ends into 16 bits each.
            const DWORD start = static_cast<DWORD>(box.anchor < box.caret ? box.anchor : box.caret);
            const DWORD end = static_cast<DWORD>(box.anchor < box.caret ? box.caret : box.anchor);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            return MAKELONG(start, end);
        }
        case WM_LBUTTONDOWN: SetFocus(window); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint marks the area as painted; without it WM_PAINT would keep coming.
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            WCHAR buffer[1024] = {};
            const int length = GetWindowTextW(window, buffer, 1024);
            DrawTextW(dc, buffer, length, &client, DT_LEFT);
            EndPaint(window, &paint);
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A child window has no menu, so its id travels in the menu parameter, widened to pointer size
// first.
HWND Child(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

std::u16string TextOf(HWND window) {
    WCHAR buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

void OnCreate(HWND window) {
    HWND text = Child(window, TextBoxClass, u"", WS_BORDER, TextId, 0, 30, 240, 90);  // below the navigation bar
    Child(window, u"BUTTON", u"Stamp", BS_PUSHBUTTON, StampId, 10, 130, 80, 24);
    // The height of 100 includes the list when it is dropped down.
    HWND choice = Child(window, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL, ChoiceId, 100, 130, 120, 100);
    for (LPCWSTR item : {u"red", u"green", u"blue"}) {
        SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SetFocus(text);
}

void OnCommand(HWND window, int id, int code) {
    HWND text = GetDlgItem(window, TextId);
    if (id == StampId && code == BN_CLICKED) {
        // The stamp bypasses WM_CHAR, so the selection and the repaint that WM_CHAR would have
        // taken care of are done here.
        SetWindowTextW(text, (TextOf(text) + u"[stamp]").c_str());
        box.anchor = box.caret = LengthOf(text);
        InvalidateRect(text, nullptr, TRUE);
    } else if (id == ChoiceId && code == CBN_SELCHANGE) {
        HWND choice = GetDlgItem(window, ChoiceId);
        const LRESULT index = SendMessageW(choice, CB_GETCURSEL, 0, 0);
        WCHAR item[64] = {};
        // The index is negative when nothing is chosen; item then stays empty and the title ends
        // after the colon.
        if (index >= 0) SendMessageW(choice, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
        SetWindowTextW(window, (std::u16string(u"Host test: ") + item).c_str());
    }
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: OnCreate(window); return 0;
        case WM_COMMAND: OnCommand(window, LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_CLOSE:
            if (GetWindowTextLengthW(GetDlgItem(window, TextId)) > 0) {
                // The box has only an OK button, so the window is destroyed after it in either
                // case.
                MessageBoxW(window, u"The text will be lost.", u"Closing", MB_OK);
            }
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            // A parent gets WM_DESTROY before its children are destroyed, so the text can still be
            // measured here.
            exitCode = ExitBase + GetWindowTextLengthW(GetDlgItem(window, TextId));
            PostQuitMessage(exitCode);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

int TestProgramMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassW(&windowClass)) return 1;
    // The same record registers the second class with only procedure and name changed. Both
    // classes must exist before the main window is created, because its WM_CREATE makes the text
    // box.
    windowClass.lpfnWndProc = TextBoxProc;
    windowClass.lpszClassName = TextBoxClass;
    if (!RegisterClassW(&windowClass)) return 1;
    // An empty command line gives "Host test", and "a.html" gives "Host test: a.html".
    const std::u16string title = std::u16string(u"Host test") + (commandLine[0] ? u": " : u"") + commandLine;
    HWND window = CreateWindowExW(0, ClassName, title.c_str(), WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, showCommand);
    MSG msg;
    // Ends on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Turns key presses into the WM_CHAR messages the text box lives on.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

const ResourceModuleData noResources{nullptr, 0};

}  // namespace

int main(int argc, char** argv) { return device::DeviceMain(argc, argv, TestProgramMain, noResources); }
