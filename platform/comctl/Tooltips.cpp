/*
 * Shows button tips in a single pop-up window that is created on first use and afterwards only
 * retitled, moved, shown or hidden. ShowTooltip stores the text as the window's title and sizes
 * the window from the same font that TooltipProc later draws the title with, so the two must keep
 * sharing TipFont. The handle `tooltip` is the shared state: users test it with IsWindow, and
 * WM_DESTROY clears it. TooltipTexts is independent of the window and just keeps a bar's strings
 * by button index.
 */
#include "platform/comctl/Tooltips.h"

#include <algorithm>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowClass.h"

namespace device {

namespace {

constexpr WCHAR TooltipClassName[] = u"tooltips_class32";
HWND tooltip = nullptr;

int Pad() { return ScaleForDpi(3); }

HFONT TipFont() { return reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

LRESULT TooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (!dc) return 0;
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
            FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
            WCHAR text[256] = {};
            const int length = GetWindowTextW(window, text, 256);
            HGDIOBJ old = SelectObject(dc, TipFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
            DrawTextW(dc, text, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, old);
            EndPaint(window, &paint);
            return 0;
        }
        // Claims the erasing as done, since WM_PAINT fills the whole client area itself; a
        // separate erase would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: HideTooltip(); return 0;
        case WM_DESTROY:
            if (window == tooltip) tooltip = nullptr;
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool EnsureClass() {
    if (LookUpWindowClass(TooltipClassName, nullptr)) return true;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TooltipProc;
    windowClass.lpszClassName = TooltipClassName;
    return RegisterSystemClass(windowClass) != 0;
}

SIZE TextSize(const std::u16string& text) {
    // The screen's device context serves for measuring, so the size does not depend on the
    // pop-up's window.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, TipFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

}  // namespace

void TooltipTexts::Set(WPARAM count, LPARAM list) {
    // Filled aside and moved in at the end, so a failed allocation leaves the old texts in place.
    // A null list clears them, whatever the count says.
    std::vector<std::u16string> copied;
    auto entries = reinterpret_cast<const LPCWSTR*>(list);
    if (entries) {
        for (WPARAM i = 0; i < count; ++i) copied.emplace_back(entries[i] ? entries[i] : u"");
    }
    texts = std::move(copied);
}

std::u16string TooltipTexts::Text(int button) const {
    return button >= 0 && button < Count() ? texts[static_cast<std::size_t>(button)] : std::u16string();
}

void ShowTooltip(const std::u16string& text, POINT anchor) {
    if (text.empty()) {
        HideTooltip();
        return;
    }
    if (!IsWindow(tooltip)) {
        tooltip = nullptr;
        if (!EnsureClass()) return;
        // Created hidden and one pixel in size; SetWindowPos below gives it its real place and
        // shows it.
        tooltip = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, TooltipClassName, u"", WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, nullptr, nullptr);
        if (!tooltip) return;
    }
    SetWindowTextW(tooltip, text.c_str());
    const SIZE size = TextSize(text);
    const int width = size.cx + 2 * Pad();
    const int height = size.cy + 2 * Pad();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Centred on the anchor, then kept on the screen: anchor 10 with width 80 gives -30, which
    // becomes 0. The inner max keeps the upper bound from going below 0 when the tip is wider than
    // the screen, which std::clamp does not allow.
    const int x = std::clamp<int>(anchor.x - width / 2, 0, std::max(0, screenWidth - width));
    int y = anchor.y - height - Pad();
    if (y < 0) y = anchor.y + Pad();
    SetWindowPos(tooltip, HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(tooltip, nullptr, TRUE);
}

void HideTooltip() {
    if (IsWindow(tooltip)) ShowWindow(tooltip, SW_HIDE);
}

HWND TooltipWindow() { return IsWindow(tooltip) && IsWindowVisible(tooltip) ? tooltip : nullptr; }

}  // namespace device
