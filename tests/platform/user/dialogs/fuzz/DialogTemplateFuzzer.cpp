// libFuzzer entry for dialog templates: the reader over exactly the bytes given, then what the dialog
// manager makes of an accepted template (layout, font, every control created with the template's
// styles), and the dialog destroyed again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/kernel/resources/ResourceFormat.h"
#include "support/ProgramDevice.h"

namespace {

// The dialog manager reads a template in memory without a size, up to this many bytes.
constexpr std::size_t TemplateReadLimit = 0x10000;

INT_PTR QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::ProgramDevice device;
    if (size > TemplateReadLimit) return 0;
    const std::vector<BYTE> exact(data, data + size);
    auto parsed = device::ReadDialog(exact.data(), exact.size());
    if (!parsed) return 0;
    if (parsed->items.size() > 64) return 0;  // each control costs a window; enough to show the layout

    std::vector<BYTE> padded(TemplateReadLimit, 0);
    std::copy(data, data + size, padded.begin());
    HWND dialog = CreateDialogIndirectParamW(device.instance, padded.data(), device.parent, QuietProc, 0);
    if (dialog) {
        // Every item became one control of the dialog, with its id (0xFFFF, the usual static's, is -1).
        std::size_t children = 0;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetParent(child) != dialog) std::abort();
            ++children;
        }
        if (children != parsed->items.size()) std::abort();
        for (const device::DialogItemTemplate& item : parsed->items) {
            if (!GetDlgItem(dialog, item.id == 0xFFFF ? -1 : item.id)) std::abort();
        }
        DestroyWindow(dialog);
        if (IsWindow(dialog)) std::abort();
    }
    return 0;
}
