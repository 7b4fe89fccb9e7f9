/*
 * Turns a dialog template into a live window in two stages. SetUpFromTemplate reads the template,
 * picks its font, measures the base units on that font and lays the items out in pixels.
 * CreateDialogWindow then creates the window, records font and units in its dialog state, creates
 * the controls and sends WM_INITDIALOG. Ownership of the font travels with the DialogSetup until
 * the window exists and then passes to the dialog's state, whose removal deletes it.
 */
#include "platform/user/dialogs/DialogCreation.h"

#include <algorithm>

#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/ShellHooks.h"
#include "platform/user/Window.h"
#include "platform/user/dialogs/DialogNavigation.h"
#include "platform/user/dialogs/DialogWindow.h"

namespace device {

namespace {

// A template carries no size of its own; it ends where its last item ends, and only that much is
// read. The bound only stops a damaged one from leading the reader far astray.
constexpr std::size_t TemplateReadLimit = 0x10000;

int NavigationBarHeight() { return ScaleForDpi(26); }

// The layout gives a client size, so the frame is added on both sides. DS_CENTER overrides the
// template's position and centres in the area below the navigation bar: on a 240 by 320 screen
// with a 26-pixel bar, a 200 by 100 window lands at x = 20, y = 26 + 194 / 2 = 123. Otherwise the
// position counts from the owner's client corner, or from the screen's with DS_ABSALIGN or no
// owner.
RECT PlaceDialog(const DialogLayout& layout, HWND owner) {
    Window shape;
    shape.style = layout.style;
    shape.exStyle = layout.exStyle;
    const int frame = FrameWidth(shape);
    const int width = layout.clientSize.cx + 2 * frame, height = layout.clientSize.cy + 2 * frame;
    int x = layout.origin.x, y = layout.origin.y;
    if (layout.style & DS_CENTER) {
        const int top = NavigationBarHeight();
        x = (Options().screenWidth - width) / 2;
        y = top + (Options().screenHeight - top - height) / 2;
    } else if (owner && !(layout.style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    return RECT{x, y, x + width, y + height};
}

// Deletes only a font made for this dialog; a shared one, such as the stock font, is just let go.
void ReleaseFont(DialogSetup& setup) {
    if (setup.fontOwnership == FontOwnership::Owned && setup.font) DeleteObject(setup.font);
    setup.font = nullptr;
}

// Stops at the first control that fails and leaves the earlier ones in place; the caller destroys
// the dialog, and its children go with it.
bool CreateControls(HWND dialog, HINSTANCE instance, const DialogSetup& setup) {
    for (const DialogItemLayout& item : setup.layout.items) {
        if (item.className.empty()) return false;
        const RECT& r = item.rect;
        HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style, r.left,
                                       r.top, r.right - r.left, r.bottom - r.top, dialog,
                                       HandleFromValue<HMENU>(static_cast<std::uintptr_t>(item.id)), instance,
                                       nullptr);
        if (!control) return false;
        if (setup.font) SendMessageW(control, WM_SETFONT, HandleValue(setup.font), FALSE);
    }
    return true;
}

}  // namespace

std::optional<DialogSetup> SetUpFromTemplate(const void* dialogTemplate) {
    if (!dialogTemplate) return std::nullopt;
    Parsed<DialogTemplate> parsed = ReadDialog(static_cast<const BYTE*>(dialogTemplate), TemplateReadLimit);
    if (!parsed) return std::nullopt;
    DialogSetup setup;
    if (parsed->hasFont) {
        const LOGFONTW record = DialogFontRecord(parsed->pointSize, parsed->faceName, Options().dpi);
        setup.font = CreateFontIndirectW(&record);
        setup.fontOwnership = FontOwnership::Owned;
    }
    // Covers both a template that names no font and a font that could not be created.
    if (!setup.font) {
        setup.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        setup.fontOwnership = FontOwnership::Shared;
    }
    // The font has to be settled first, because dialog units scale with its character size.
    setup.baseUnits = DialogBaseUnits(setup.font);
    setup.layout = LayOutDialog(*parsed, setup.baseUnits);
    return setup;
}

HWND CreateDialogWindow(HINSTANCE instance, DialogSetup setup, HWND owner, DLGPROC procedure, LPARAM initParam,
                        Modality modality) {
    const DialogLayout& layout = setup.layout;
    const RECT place = PlaceDialog(layout, owner);
    // Shown only once initialised, so the first paint already has the dialog's own texts.
    const DWORD style = layout.style & ~WS_VISIBLE;
    DialogCreateParams params{procedure, modality == Modality::Modal};
    const std::u16string className = layout.className.empty() ? std::u16string(WC_DIALOG) : layout.className;
    HWND dialog = CreateWindowExW(layout.exStyle, className.c_str(), layout.title.c_str(), style, place.left,
                                  place.top, place.right - place.left, place.bottom - place.top,
                                  owner, nullptr, instance, &params);
    if (!dialog) {
        // No dialog state exists yet to own the font, so it is released directly.
        ReleaseFont(setup);
        return nullptr;
    }
    // Must come before the lookup below, whose result is used without a null check.
    AttachDialog(dialog, params);
    DialogState* state = FindDialogState(dialog);
    state->font = setup.font;
    state->fontOwnership = setup.fontOwnership;
    state->baseUnits = setup.baseUnits;
    setup.fontOwnership = FontOwnership::Shared;  // the dialog's state owns it now

    if (!CreateControls(dialog, instance, setup)) {
        DestroyWindow(dialog);
        // Removed after the window is gone, since this deletes the font its controls were given.
        RemoveDialogState(dialog);
        // Set last, so the cleanup calls above cannot replace the error code.
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    SendMessageW(dialog, WM_SETFONT, HandleValue(state->font), FALSE);
    // The OK of the caption is the shell's Done button, which sends IDOK.
    if (layout.exStyle & WS_EX_CAPTIONOKBTN) ShowDoneButton(dialog);

    // The first tab stop gets the focus unless the procedure says it has placed the focus itself.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT placeFocus = SendMessageW(dialog, WM_INITDIALOG, HandleValue(first), initParam);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dialog)) {
        RemoveDialogState(dialog);
        return nullptr;
    }
    // Looked up again because the procedure ran in between and the entry may be gone.
    state = FindDialogState(dialog);
    if (placeFocus && first && state) {
        state->focus = first;
        // A dialog that is not active only remembers the control; OnActivate focuses it later.
        if (GetActiveWindow() == dialog) FocusDialogControl(first);
    }
    // A modal dialog stays hidden here even when its template asks for WS_VISIBLE.
    if (modality == Modality::Modeless && (layout.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

}  // namespace device
