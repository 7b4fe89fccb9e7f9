// Fonts of the platform API: creating, selecting the face, metrics and enumeration.
#include <algorithm>
#include <cstring>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontMatcher.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RealizedFont.h"
#include "platform/kernel/codepages/Utf8Codec.h"
#include "platform/kernel/DeviceOptions.h"

namespace device {

// The realized font stays in the object and is made again only when the dpi differs from the one
// it was made for. The reference can end with that replacement, so don't hold it across a dpi
// change.
RealizedFont& RealizeFontObject(FontObject& font) {
    const int dpi = Options().dpi;
    if (!font.realized || font.realizedDpi != dpi) {
        font.realized = RealizedFont::Realize(font.record, dpi);
        font.realizedDpi = dpi;
    }
    return *font.realized;
}

// A handle that finds no font falls back to the system font. That one is stock and can't be
// removed, so the second lookup needs no null check.
RealizedFont& SelectedFont(const DeviceContext& dc) {
    GdiObjects& objects = GdiObjects::Instance();
    auto* font = objects.FindAs<FontObject>(dc.state.font);
    if (!font) font = objects.FindAs<FontObject>(objects.SystemFont());
    return RealizeFontObject(*font);
}

}  // namespace device

using namespace device;

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) return nullptr;
    FontObject font;
    // The whole record is copied, so the caller's may go afterwards. Matching a face waits until
    // the font is first used.
    std::memcpy(&font.record, logFont, sizeof(LOGFONTW));
    return HandleFromValue<HFONT>(GdiObjects::Instance().Add(std::move(font)));
}

int GetTextFaceW(HDC dc, int count, LPWSTR faceName) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context) return 0;
    const std::u16string family = DecodeUtf8(SelectedFont(*context).Family());
    // Without a buffer the answer counts the terminator, but the copy below doesn't: for "Arial"
    // this gives 6, a full copy returns 5.
    if (!faceName) return static_cast<int>(family.size()) + 1;
    if (count <= 0) return 0;
    // One place is held back for the terminator: with a count of 4, "Arial" becomes "Ari" and 3 is
    // returned. The check above keeps count - 1 from going negative.
    const std::size_t copied = std::min(family.size(), static_cast<std::size_t>(count - 1));
    std::copy_n(family.data(), copied, faceName);
    faceName[copied] = 0;
    return static_cast<int>(copied);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context || !metrics) return FALSE;
    *metrics = SelectedFont(*context).Metrics();
    return TRUE;
}

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
    if (!FindDeviceContext(dc) || !proc) return 0;
    std::u16string wanted;
    if (family)
        for (LPCWSTR p = family; *p; ++p) wanted += static_cast<char16_t>(*p >= u'A' && *p <= u'Z' ? *p + 32 : *p);
    // Stays 1 when no family matches and the callback never runs.
    int result = 1;
    for (const FamilyEntry& entry : ListFamilies()) {
        const std::u16string name = DecodeUtf8(entry.family);
        if (family) {
            std::u16string lower = name;
            for (char16_t& c : lower)
                if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
            if (lower != wanted) continue;
        }
        LOGFONTW record{};
        record.lfWeight = FW_NORMAL;
        record.lfPitchAndFamily = entry.fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_DONTCARE);
        // The record starts zeroed and at most LF_FACESIZE - 1 units are copied, so the name stays
        // terminated.
        std::copy_n(name.data(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), record.lfFaceName);
        const TEXTMETRICW metrics = RealizedFont::Realize(record, Options().dpi)->Metrics();
        // The face tells its family (roman, swiss, modern) better than the listing does.
        record.lfPitchAndFamily = static_cast<BYTE>((entry.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) |
                                                    (metrics.tmPitchAndFamily & 0xF0));
        record.lfHeight = metrics.tmHeight;
        record.lfWidth = metrics.tmAveCharWidth;
        record.lfCharSet = metrics.tmCharSet;
        result = proc(&record, &metrics, TRUETYPE_FONTTYPE, lParam);
        // A zero from the callback ends the listing and is also what the caller gets.
        if (result == 0) break;
    }
    return result;
}
