// Device-context state of the platform API: capabilities, saved states, clipping, colours and modes.
#include <climits>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"
#include "platform/kernel/DeviceOptions.h"

using namespace device;

namespace {

// Stores a value in one state field and returns the old one, or failure when dc is no context.
// Field may differ from T, hence the cast; callers must check the value first, as nothing is
// checked here.
template <typename T, typename Field>
T Exchange(HDC dc, Field DcState::*field, T value, T failure) {
    DeviceContext* context = FindDeviceContext(dc);
    if (!context) return failure;
    const T previous = static_cast<T>(context->state.*field);
    context->state.*field = value;
    return previous;
}

template <typename T, typename Field>
T Read(HDC dc, Field DcState::*field, T failure) {
    const DeviceContext* context = FindDeviceContext(dc);
    return context ? static_cast<T>(context->state.*field) : failure;
}

}  // namespace

int GetDeviceCaps(HDC dc, int index) {
    if (!FindDeviceContext(dc)) return 0;
    const DeviceOptions& options = Options();
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels at 25.4 to the inch, kept in whole numbers by scaling both sides by
    // ten: 960 pixels at 96 dpi give 960 * 254 / 960 = 254. Multiplying first keeps the fraction
    // from being lost early.
    case HORZSIZE: return options.screenWidth * 254 / (options.dpi * 10);
    case VERTSIZE: return options.screenHeight * 254 / (options.dpi * 10);
    case HORZRES: return options.screenWidth;
    case VERTRES: return options.screenHeight;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return options.dpi;
    default: return 0;
    }
}

// The result is the depth after the push, so levels count from 1 and 0 is free to mean failure.
int SaveDC(HDC dc) {
    DeviceContext* context = FindDeviceContext(dc);
    if (!context) return 0;
    context->saved.push_back(context->state);
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC) {
    DeviceContext* context = FindDeviceContext(dc);
    if (!context) return FALSE;
    const int depth = static_cast<int>(context->saved.size());
    // A negative level counts back from the newest: with three saved, -1 gives 3 + 1 - 1 = 3. Zero
    // and levels beyond the stack are refused.
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth) return FALSE;
    context->state = context->saved[static_cast<std::size_t>(level - 1)];
    // Drops the restored level and all those above it, so each saved state can be restored once.
    context->saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}

// The bounds are halved so that the width of the clip, right minus left, still fits in an int.
// ResolveTarget cuts it to the selected bitmap on each drawing call.
HDC CreateCompatibleDC(HDC dc) {
    if (dc && !FindDeviceContext(dc)) return nullptr;
    // The clip of a memory context is its bitmap, whichever is selected.
    return NewDeviceContext(SurfaceKind::Memory, POINT{0, 0}, RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
}

BOOL DeleteDC(HDC dc) {
    const DeviceContext* context = FindDeviceContext(dc);
    // Screen contexts are refused here; DestroyScreenDC is their counterpart.
    if (!context || context->kind != SurfaceKind::Memory) return FALSE;
    return DeleteDeviceContext(dc) ? TRUE : FALSE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = FindDeviceContext(dc);
    if (!context) return 0;
    const POINT o = context->Origin();
    // The rectangle is moved to surface coordinates, in which the clip is kept, so a later change
    // of the viewport origin doesn't move it. The clip can only shrink here; RestoreDC brings back
    // a wider one.
    context->state.clip = IntersectArea(context->state.clip, RECT{left + o.x, top + o.y, right + o.x, bottom + o.y});
    return IsEmptyArea(context->state.clip) ? NULLREGION : SIMPLEREGION;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context || !origin) return FALSE;
    *origin = context->state.origin;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* context = FindDeviceContext(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->state.origin;
    // Replaces the offset rather than adding to it. The context's baseOrigin stays as it is, so
    // (0,0) means the window's own corner again.
    context->state.origin = POINT{x, y};
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID, so the returned
    // old colour can't be mistaken for failure.
    return Exchange<COLORREF>(dc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return Read<COLORREF>(dc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return Exchange<COLORREF>(dc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return Read<COLORREF>(dc, &DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
    // Both valid modes differ from 0, which leaves 0 to report a bad mode as well as a bad
    // context.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Exchange<int>(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read<int>(dc, &DcState::bkMode, 0); }

UINT SetTextAlign(HDC dc, UINT align) { return Exchange<UINT>(dc, &DcState::textAlign, align, 0xFFFFFFFF); }
UINT GetTextAlign(HDC dc) { return Read<UINT>(dc, &DcState::textAlign, 0xFFFFFFFF); }
