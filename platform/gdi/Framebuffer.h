// The device's screen: one 32-bit 0x00RRGGBB pixel per screen pixel, row after row.
#pragma once

#include <cstdint>
#include <vector>

namespace device {

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void Resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFFFFFFu);  // white
    }
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const std::uint32_t* Row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};

// The one screen of the device (owned by gdi/).
Framebuffer& Screen();
// Drawing on the screen marks it; the message loop presents it only when marked, so an idle device
// shows no frames.
void MarkScreenDrawn();
bool TakeScreenDrawn();

}  // namespace device
