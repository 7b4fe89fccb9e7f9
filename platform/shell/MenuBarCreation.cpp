// SHCreateMenuBar: a bar from the menu-bar resource, or an empty one.
#include <memory>

#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/api/resources.h"
#include "platform/api/user.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/resources/ResourceFormat.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellMetrics.h"

namespace device {

namespace {

bool creationFault = false;

// The record as the program fills it: 36 bytes in the 32-bit layout.
constexpr DWORD MinimumRecordSize = 36;

// Reads the button table, then the menu it names, and fails if either cannot be loaded. Tooltips
// stay empty here; they arrive later through TB_SETTOOLTIPS.
bool FillFromResource(MenuBarState& bar, const SHMENUBARINFO& info) {
    HRSRC resource = FindResourceW(info.hInstRes, MAKEINTRESOURCEW(info.nToolBarId), RT_RCDATA);
    const auto* bytes = static_cast<const BYTE*>(LockResource(resource ? LoadResource(info.hInstRes, resource) : nullptr));
    if (!bytes) return false;
    auto parsed = ReadMenuBar(bytes, SizeofResource(info.hInstRes, resource));
    if (!parsed) return false;
    bar.menu = LoadMenuW(info.hInstRes, MAKEINTRESOURCEW(parsed->menuId));
    if (!bar.menu) return false;
    // A missing bitmap costs the picture buttons their image, not the bar.
    if (info.nBmpId != 0) bar.bitmap = LoadBitmapW(info.hInstRes, MAKEINTRESOURCEW(static_cast<unsigned>(info.nBmpId)));
    for (const MenuBarButton& source : parsed->buttons) {
        MenuBarButtonState button;
        button.command = source.command;
        button.state = source.state;
        button.style = source.style;
        button.image = source.image;
        button.popupIndex = source.popupIndex;
        // A caption id the string table does not hold leaves the button without text.
        LPCWSTR text = nullptr;
        // With a buffer length of 0, LoadStringW stores a pointer to the resource's own text
        // instead of copying it. That text need not end in a null, so the caption is built from
        // the returned length.
        const int length = LoadStringW(info.hInstRes, source.captionStringId, reinterpret_cast<LPWSTR>(&text), 0);
        if (length > 0 && text) button.caption.assign(text, static_cast<std::size_t>(length));
        bar.buttons.push_back(std::move(button));
    }
    return true;
}

// Measures each button's content and passes the widths on in button order. It runs before the
// window exists, so the size comes from MenuBarRect, the same rectangle the window is created
// with.
void LayOut(MenuBarState& bar) {
    std::vector<int> widths;
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = dc ? SelectObject(dc, GetStockObject(SYSTEM_FONT)) : nullptr;
    BITMAP image{};
    // Images are square, so the bitmap's height serves as the width of one. Without a bitmap a
    // picture button still gets room for a 16-unit image.
    const bool haveImage = bar.bitmap && GetObjectW(bar.bitmap, sizeof(image), &image);
    for (const MenuBarButtonState& button : bar.buttons) {
        SIZE extent{};
        if (button.image != MENUBAR_IMAGE_NONE) {
            // Drawn at the screen's density, as the painter draws it.
            extent.cx = ScaleForDpi(haveImage ? image.bmHeight : 16);
        } else if (dc) {
            GetTextExtentPoint32W(dc, button.caption.c_str(), static_cast<int>(button.caption.size()), &extent);
        }
        widths.push_back(extent.cx);
    }
    if (dc) {
        // The stock font must be out of the DC before the DC is released.
        SelectObject(dc, oldFont);
        ReleaseDC(nullptr, dc);
    }
    const RECT rect = MenuBarRect();
    LayOutMenuBar(bar.buttons, widths, rect.right - rect.left, rect.bottom - rect.top, bar.inputPanelButton);
}

}  // namespace

void SetMenuBarCreationFault(bool failing) { creationFault = failing; }

}  // namespace device

// Checks the record, builds the state, lays it out and hands it to a new window. The caller's
// hwndMB is written only once the record has passed the checks, and it stays null on every later
// failure.
BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    // The accepted range starts at the 32-bit record size and ends at this build's own structure
    // size, which is larger where pointers are wider.
    if (!info || info->cbSize < device::MinimumRecordSize || info->cbSize > sizeof(SHMENUBARINFO) ||
        !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hwndMB = nullptr;
    if (device::creationFault) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    auto bar = std::make_unique<device::MenuBarState>();
    bar->owner = info->hwndParent;
    // An empty bar skips the resource and so has no menu or buttons, only the input-panel button.
    if (!(info->dwFlags & SHCMBF_EMPTYBAR) && !device::FillFromResource(*bar, *info)) {
        // MenuBarState has no destructor to free its handles, so they are released by hand before
        // it goes.
        if (bar->menu) DestroyMenu(bar->menu);
        if (bar->bitmap) DeleteObject(bar->bitmap);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    device::LayOut(*bar);
    // Ownership passes here, and CreateMenuBarWindow releases the state itself if no window takes
    // it.
    HWND window = device::CreateMenuBarWindow(std::move(bar));
    if (!window) return FALSE;
    info->hwndMB = window;
    return TRUE;
}
