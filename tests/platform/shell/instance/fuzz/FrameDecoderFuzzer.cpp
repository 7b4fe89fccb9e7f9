// libFuzzer entry for the instance channel's frame decoder: anything a peer can send.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/shell/instance/FrameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    // A receiver decodes frame after frame from one buffer.
    while (!bytes.empty()) {
        device::DecodeResult result = device::DecodeFrame(bytes);
        if (result.status != device::DecodeStatus::Complete) break;
        if (result.consumed < device::FrameHeaderBytes || result.consumed > bytes.size()) std::abort();
        auto again = device::EncodeFrame(result.frame);
        if (!again || again->size() != result.consumed) std::abort();
        bytes = bytes.subspan(result.consumed);
    }
    return 0;
}
