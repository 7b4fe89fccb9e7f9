// Small surfaces to draw on and ways to look at what landed there, without relying on exact
// anti-aliased pixels: tests ask where ink is, not what shade it has.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/DeviceOptions.h"

#include <ostream>

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace gditest {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);

// A memory context with a white bitmap of its own; everything is released at the end.
class Canvas {
public:
    Canvas(int width, int height) : width(width), height(height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        Clear(White);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Clear(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    // Pixels in the area (canvas coordinates, clipped to the canvas) that differ from `than`.
    int CountOther(const RECT& area, COLORREF than) const { return Count(area, than, false); }
    int CountOf(const RECT& area, COLORREF color) const { return Count(area, color, true); }
    RECT All() const { return RECT{0, 0, width, height}; }

    // The smallest rectangle holding every pixel that is not `background`; empty when there is none.
    RECT InkBounds(COLORREF background = White) const {
        RECT bounds{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Pixel(x, y) != background) {
                    bounds.left = std::min<LONG>(bounds.left, x);
                    bounds.top = std::min<LONG>(bounds.top, y);
                    bounds.right = std::max<LONG>(bounds.right, x + 1);
                    bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
                }
        return bounds.right > bounds.left ? bounds : RECT{0, 0, 0, 0};
    }

    COLORREF Pixel(int x, int y) const {
        // Read the bitmap itself: GetPixel honours the context's origin and clip, which tests change.
        const auto* object = device::GdiObjects::Instance().FindAs<device::BitmapObject>(HandleValue(bitmap));
        const std::uint32_t p = object->image.pixels.Row(y)[x];
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }

    HDC dc = nullptr;
    int width;
    int height;

private:
    int Count(const RECT& area, COLORREF color, bool equal) const {
        int n = 0;
        for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(height, area.bottom); ++y)
            for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(width, area.right); ++x)
                if ((Pixel(x, y) == color) == equal) ++n;
        return n;
    }

    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

inline int Fill(HDC dc, const RECT& rect, HBRUSH brush) { return FillRect(dc, &rect, brush); }

// A font made from a record and deleted at the end.
class Font {
public:
    explicit Font(const LOGFONTW& record) : handle(CreateFontIndirectW(&record)) {}
    ~Font() { DeleteObject(handle); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT handle;
};

inline LOGFONTW Record(LONG height, BYTE pitchAndFamily = 0, const char16_t* face = u"", LONG weight = FW_NORMAL) {
    LOGFONTW record{};
    record.lfHeight = height;
    record.lfWeight = weight;
    record.lfPitchAndFamily = pitchAndFamily;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) record.lfFaceName[i] = face[i];
    return record;
}

// Sets the device's screen and dpi for one test and puts the old ones back.
class ScopedScreen {
public:
    ScopedScreen(int width, int height, int dpi) : saved(device::Options()) {
        device::Options().screenWidth = width;
        device::Options().screenHeight = height;
        device::Options().dpi = dpi;
    }
    ~ScopedScreen() { device::Options() = saved; }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

private:
    device::DeviceOptions saved;
};

// Every test leaves as many objects and contexts behind as it found.
class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        objectsBefore = device::GdiObjects::Instance().LiveCount();
        contextsBefore = device::DeviceContextCount();
    }
    void TearDown() override {
        EXPECT_EQ(device::GdiObjects::Instance().LiveCount(), objectsBefore) << "drawing objects leaked";
        EXPECT_EQ(device::DeviceContextCount(), contextsBefore) << "device contexts leaked";
    }

private:
    std::size_t objectsBefore = 0;
    std::size_t contextsBefore = 0;
};

}  // namespace gditest
