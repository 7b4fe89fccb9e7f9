// libFuzzer entry for the settings file: whatever parses must write back to text that parses to the same
// document, and writing that again must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/settings/SettingsFile.h"

namespace {

// The parser is being made linear; until then a large input only measures its slowness.
constexpr std::size_t MaxInput = 16 * 1024;

bool SameDocument(const device::SettingsDocument& a, const device::SettingsDocument& b) {
    if (a.SectionCount() != b.SectionCount()) return false;
    for (std::size_t s = 0; s < a.SectionCount(); ++s) {
        const device::SettingsSection& x = a.Section(s);
        const device::SettingsSection& y = b.Section(s);
        const std::vector<device::SettingsValue> xs = x.Values();
        const std::vector<device::SettingsValue> ys = y.Values();
        if (x.path != y.path || xs.size() != ys.size()) return false;
        for (std::size_t v = 0; v < xs.size(); ++v) {
            if (xs[v].name != ys[v].name || xs[v].type != ys[v].type || xs[v].data != ys[v].data) return false;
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
