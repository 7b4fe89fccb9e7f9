// Writes the program's icon resource into an icon theme folder at the sizes desktops use:
// qp_theme_icons FOLDER ICON-ID  gives FOLDER/NxN/apps/quiltpage.png. Run at build time, so the installed
// icons are the ones the window shows, drawn as crisp as the resource (whole-number repeats of its pixels).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/api/entry.h"
#include "platform/api/platform.h"
#include "platform/gdi/IconPixels.h"
#include "platform/gdi/Png.h"

namespace {

constexpr int Sizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
    const int id = argc == 3 ? std::atoi(argv[2]) : 0;
    if (id <= 0 || id > 0xFFFF) {
        std::cerr << "usage: qp_theme_icons FOLDER ICON-ID" << std::endl;
        return 2;
    }
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());
    HICON icon = instance ? LoadIconW(instance, MAKEINTRESOURCEW(id)) : nullptr;
    if (!icon) {
        std::cerr << "qp_theme_icons: the program has no icon resource " << id << std::endl;
        return 1;
    }
    int result = 0;
    for (int size : Sizes) {
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code failure;
        std::filesystem::create_directories(folder, failure);
        std::string error;
        if (failure || !device::WriteRgbaPng(size, size, device::IconPixels(icon, size), (folder / "quiltpage.png").string(), error)) {
            std::cerr << "qp_theme_icons: " << (failure ? folder.string() + ": " + failure.message() : error) << std::endl;
            result = 1;
        }
    }
    DestroyIcon(icon);
    return result;
}
