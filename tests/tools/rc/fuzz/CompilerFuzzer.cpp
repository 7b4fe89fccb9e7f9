// libFuzzer entry for the resource compiler. The input is a script and up to two files it may include
// ("a.h", "b.h"), separated by lines of "@@". Whatever compiles must be readable by the device's own
// readers, since the device loads exactly these bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/resources/ResourceFormat.h"
#include "tools/rc/Compiler.h"

namespace {

// Deep expressions and include fan-outs are bounded by a change under way; a small input keeps the
// fuzzer on everything else meanwhile.
constexpr std::size_t MaxInput = 2048;

bool Readable(const rc::CompiledResource& resource) {
    const BYTE* bytes = resource.bytes.data();
    const std::size_t size = resource.bytes.size();
    switch (resource.type) {
        case rc::ResourceType::Menu: return static_cast<bool>(device::ReadMenu(bytes, size));
        case rc::ResourceType::Dialog: return static_cast<bool>(device::ReadDialog(bytes, size));
        case rc::ResourceType::String: return static_cast<bool>(device::ReadStringResource(bytes, size));
        case rc::ResourceType::Accelerator: return static_cast<bool>(device::ReadAccelerators(bytes, size));
        case rc::ResourceType::Bitmap:
        case rc::ResourceType::Icon: return static_cast<bool>(device::ReadImages(bytes, size));
        case rc::ResourceType::RcData: return true;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* names[] = {"main.rc", "a.h", "b.h"};
    rc::MemorySourceFiles files;
    for (const char* name : names) {
        const std::size_t cut = input.find("\n@@\n");
        files.Add(name, std::string(input.substr(0, cut)));
        if (cut == std::string_view::npos) break;
        input.remove_prefix(cut + 4);
    }
    const rc::CompileResult result = rc::CompileScript("main.rc", files);
    if (!result.ok) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    for (const rc::CompiledResource& resource : result.resources) {
        if (!Readable(resource)) std::abort();
    }
    return 0;
}
