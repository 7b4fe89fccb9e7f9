// The device's message box: a modal dialog built from a layout instead of a template.
#include <string>

#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/dialogs/DialogCreation.h"
#include "platform/user/dialogs/MessageBoxLayout.h"
#include "platform/user/dialogs/ModalDialog.h"

namespace device {

namespace {

constexpr WORD FontPoints = 8;
constexpr char16_t FontFace[] = u"Tahoma";

// MessageBoxW keeps this in its own frame and passes its address as the creation parameter.
// DWL_USER holds only that address, so the record must outlast the dialog window.
struct BoxInfo {
    UINT style = 0;
};

// Until WM_INITDIALOG stores the address, DWL_USER reads as zero and the box counts as MB_OK, so
// messages sent during creation still find a style.
UINT StyleOf(HWND box) {
    const auto* info = reinterpret_cast<const BoxInfo*>(GetWindowLongPtrW(box, DWL_USER));
    return info ? info->style : MB_OK;
}

bool IsButtonOf(UINT style, int id) {
    for (const MessageBoxButton& button : MessageBoxButtons(style)) {
        if (button.id == id) return true;
    }
    return false;
}

void PaintCaption(HWND box) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(box, &client);
    int lineHeight = 0;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight = metrics.tmHeight;
    const int margin = ScaleForDpi(6);
    // Must stay as tall as MessageBoxCaptionHeight says, since the layout places the body below
    // it: a line of 13 and a margin of 6 give 19 in both places.
    RECT band{0, 0, client.right, lineHeight + margin};
    FillRect(dc, &band, GetSysColorBrush(COLOR_ACTIVECAPTION));
    const int length = GetWindowTextLengthW(box);
    std::u16string caption(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(box, caption.data(), length + 1);
    RECT text{margin, 0, client.right - margin, band.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    DrawTextW(dc, caption.c_str(), length, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (old) SelectObject(dc, old);
    EndPaint(box, &paint);
}

INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // Stored first, because StyleOf reads it on the next line.
            SetWindowLongPtrW(box, DWL_USER, lParam);
            const int defaultId = MessageBoxDefaultId(StyleOf(box));
            SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
            // Activation gives the focus to this control; the FALSE returned tells the dialog
            // manager not to choose one itself.
            if (DialogState* state = FindDialogState(box)) state->focus = GetDlgItem(box, defaultId);
            return FALSE;
        }
        case WM_COMMAND: {
            const UINT style = StyleOf(box);
            int id = LOWORD(wParam);
            // Esc and the close request give the box's own "no decision" answer.
            if (id == IDCANCEL) id = MessageBoxCloseAnswer(style);
            // Only the id of a button shown can end the box. In a Yes/No box Esc arrives as
            // IDCANCEL, becomes IDNO and ends it, while a stray IDOK matches no button and is
            // dropped.
            if (IsButtonOf(style, id)) EndDialog(box, id);
            return TRUE;
        }
        case WM_PAINT: PaintCaption(box); return TRUE;
        default: return FALSE;
    }
}

MessageBoxMetrics Measure(HFONT font, const std::u16string& text, UINT style) {
    MessageBoxMetrics m;
    m.screenWidth = Options().screenWidth;
    m.screenHeight = Options().screenHeight;
    m.top = ScaleForDpi(26);
    m.iconSize = ScaleForDpi(32);
    m.margin = ScaleForDpi(6);
    m.buttonWidth = ScaleForDpi(60);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m.lineHeight = metrics.tmHeight;
    m.buttonHeight = metrics.tmHeight + ScaleForDpi(10);
    // MessageBoxTextWidth reads the screen width, margin and icon size, so they are set before
    // this. DT_CALCRECT draws nothing and only resizes the area; DT_NOPREFIX measures an ampersand
    // as text, as the SS_NOPREFIX control shows it.
    RECT area{0, 0, MessageBoxTextWidth(style, m), 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    m.textHeight = area.bottom - area.top;
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return m;
}

}  // namespace

}  // namespace device

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    // An unsupported style is refused before a font or window exists, so nothing has to be undone.
    if (device::MessageBoxButtons(style).empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string message = text ? text : u"";
    const std::u16string title = caption ? caption : u"Error";
    device::DialogSetup setup;
    const LOGFONTW record = device::DialogFontRecord(device::FontPoints, device::FontFace, device::Options().dpi);
    setup.font = CreateFontIndirectW(&record);
    setup.fontOwnership = device::FontOwnership::Owned;
    setup.baseUnits = device::DialogBaseUnits(setup.font);
    setup.layout = device::LayOutMessageBox(message, title, style, device::Measure(setup.font, message, style));

    // Outlives the dialog, because RunModal returns only once the window is gone.
    device::BoxInfo info{style};
    const std::optional<INT_PTR> result =
        device::RunModal(nullptr, std::move(setup), owner, device::MessageBoxProc, reinterpret_cast<LPARAM>(&info));
    // No value means the dialog could not be created. A value of 0 means the loop ended without an
    // answer, as no button has the id 0.
    if (!result) return 0;
    // A quit that ends the loop early still gets an answer the caller can act on.
    return *result ? static_cast<int>(*result) : device::MessageBoxCloseAnswer(style);
}
