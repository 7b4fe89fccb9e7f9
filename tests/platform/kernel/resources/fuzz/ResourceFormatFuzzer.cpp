// libFuzzer entry for the compiled-resource readers. The first byte picks the reader; the rest is the
// resource, in a buffer of exactly its size so that any read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/kernel/resources/ResourceFormat.h"

namespace {

void CheckMenuItems(const std::vector<device::MenuItemTemplate>& items) {
    for (const device::MenuItemTemplate& item : items) {
        if ((item.flags & device::MenuEnd) != 0) std::abort();  // the end bit is the reader's, not the item's
        if (!item.IsPopup() && !item.children.empty()) std::abort();
        CheckMenuItems(item.children);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::vector<BYTE> bytes(data + 1, data + size);
    const BYTE* body = bytes.data();
    const std::size_t length = bytes.size();
    switch (data[0] % 5) {
        case 0: {
            auto text = device::ReadStringResource(body, length);
            if (text && text->size() * 2 > length) std::abort();
            break;
        }
        case 1: {
            auto table = device::ReadAccelerators(body, length);
            if (table && (table->empty() || table->size() * 8 > length)) std::abort();
            break;
        }
        case 2: {
            auto menu = device::ReadMenu(body, length);
            if (menu) CheckMenuItems(menu->items);
            break;
        }
        case 3: {
            auto bar = device::ReadMenuBar(body, length);
            if (bar && bar->buttons.size() * 12 > length) std::abort();
            break;
        }
        default: {
            auto images = device::ReadImages(body, length);
            if (!images) break;
            for (const device::ImageTemplate& image : *images) {
                if (image.pixels.size() != std::size_t{image.width} * image.height) std::abort();
                for (BYTE index : image.pixels) {
                    if (index >= image.palette.size()) std::abort();
                }
            }
            break;
        }
    }
    return 0;
}
