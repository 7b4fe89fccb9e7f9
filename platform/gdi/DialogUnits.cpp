/*
 * Measures a font to get its base units and scales dialog-unit coordinates by them, multiplying
 * before dividing so that only the final fraction is cut.
 */
#include "platform/gdi/DialogUnits.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RealizedFont.h"
#include "platform/gdi/TextRender.h"

namespace device {

SIZE DialogBaseUnits(HFONT font) {
    GdiObjects& objects = GdiObjects::Instance();
    auto* object = objects.FindAs<FontObject>(HandleValue(font));
    if (!object) object = objects.FindAs<FontObject>(objects.SystemFont());
    RealizedFont& realized = RealizeFontObject(*object);
    static constexpr char16_t Letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = MeasureText(realized, Letters, 52, nullptr);
    // width / 26 is twice the average of the 52 letters, so adding 1 and halving rounds it: 350
    // gives 13, then 7.
    return SIZE{(width / 26 + 1) / 2, realized.Metrics().tmHeight};
}

int DialogXToPixels(int x, SIZE baseUnits) { return x * baseUnits.cx / 4; }
int DialogYToPixels(int y, SIZE baseUnits) { return y * baseUnits.cy / 8; }

RECT DialogRectToPixels(const RECT& r, SIZE baseUnits) {
    // Converts edges, not sizes, so rectangles that touch in dialog units still touch in pixels.
    return RECT{DialogXToPixels(r.left, baseUnits), DialogYToPixels(r.top, baseUnits),
                DialogXToPixels(r.right, baseUnits), DialogYToPixels(r.bottom, baseUnits)};
}

}  // namespace device
