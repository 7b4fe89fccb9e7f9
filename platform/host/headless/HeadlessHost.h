// The host without a display: its input is the script's, its clipboard lives in memory, and the
// screen is only seen through screenshots.
#pragma once

#include "platform/host/Host.h"
#include "platform/host/ScriptedInput.h"

namespace device {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(ScriptedInput input);

    void WaitForEvents(int timeoutMs, std::vector<RawEvent>& events) override;
    void Present(const Framebuffer&) override {}
    std::u16string ClipboardText() override { return clipboard; }
    void SetClipboardText(const std::u16string& text) override { clipboard = text; }
    void Raise() override {}
    bool IsHeadless() const override { return true; }

private:
    ScriptedInput input;
    std::u16string clipboard;
};

}  // namespace device
