// Stands in front of the host that shows the device and serves the close signals (CloseSignals.h):
// the signals' descriptor is one more that the waits wake for, and once a signal arrived the waits
// bring close requests instead of input.
#pragma once

#include <memory>

#include "platform/host/Host.h"

namespace device {

class ClosingHost : public Host {
public:
    explicit ClosingHost(std::unique_ptr<Host> shown) : shown(std::move(shown)) {}

    void WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) override;
    std::uint64_t NowMs() const override { return shown->NowMs(); }
    void Present(const Framebuffer& screen) override { shown->Present(screen); }
    std::u16string ClipboardText() override { return shown->ClipboardText(); }
    void SetClipboardText(const std::u16string& text) override { shown->SetClipboardText(text); }
    void Raise() override { shown->Raise(); }
    void SetTitle(const std::u16string& text) override { shown->SetTitle(text); }
    void SetIcon(const std::vector<HostIconImage>& images) override { shown->SetIcon(images); }
    bool IsHeadless() const override { return shown->IsHeadless(); }

private:
    std::unique_ptr<Host> shown;
};

}  // namespace device
