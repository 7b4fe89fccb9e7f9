// libFuzzer entry for the settings file: whatever parses must write back to text that parses to the same
// document, and writing that again must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/kernel/settings/SettingsFile.h"

namespace {

// The parser is being made linear; until then a large input only measures its slowness.
constexpr std::size_t MaxInput = 16 * 1024;

bool SameDocument(const device::SettingsDocument& a, const device::SettingsDocument& b) {
    if (a.sections.size() != b.sections.size()) return false;
    for (std::size_t s = 0; s < a.sections.size(); ++s) {
        const device::SettingsSection& x = a.sections[s];
        const device::SettingsSection& y = b.sections[s];
        if (x.path != y.path || x.values.size() != y.values.size()) return false;
        for (std::size_t v = 0; v < x.values.size(); ++v) {
            if (x.values[v].name != y.values[v].name || x.values[v].type != y.values[v].type ||
                x.values[v].data != y.values[v].data) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    const device::SettingsParseResult parsed =
        device::ParseSettings(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok) {
        if (parsed.errorLine < 1) std::abort();
        return 0;
    }
    const std::string written = device::FormatSettings(parsed.document);
    const device::SettingsParseResult again = device::ParseSettings(written);
    if (!again.ok || !SameDocument(parsed.document, again.document)) std::abort();
    if (device::FormatSettings(again.document) != written) std::abort();
    return 0;
}
