// The host without a display: its input is the script's, its clipboard lives in memory, and the
// screen is only seen through screenshots. Its clock moves only by the time the device waits for
// (a script's sleep or hold, the next timer), so a script's timers fire the same way on every run.
#pragma once

#include <cstdint>

#include "platform/host/Host.h"
#include "platform/host/ScriptedInput.h"

namespace device {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(ScriptedInput input);

    void WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) override;
    std::uint64_t NowMs() const override { return now; }
    void Present(const Framebuffer&) override {}
    std::u16string ClipboardText() override { return clipboard; }
    void SetClipboardText(const std::u16string& text) override { clipboard = text; }
    void Raise() override {}
    bool IsHeadless() const override { return true; }

private:
    ScriptedInput input;
    std::u16string clipboard;
    std::uint64_t now = 0;
};

}  // namespace device
