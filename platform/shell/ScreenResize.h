// A new screen size from the host (its window was resized): the shell's bars move to the new edges and
// the program's top-level windows hear of it through WM_SETTINGCHANGE (SPI_SETWORKAREA).
#pragma once

namespace device {

// Sizes outside what the device supports are clamped into it; the same size changes nothing.
void ResizeScreen(int width, int height);

}  // namespace device
