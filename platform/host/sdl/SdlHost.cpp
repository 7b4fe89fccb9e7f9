#include "platform/host/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/host/sdl/SdlDescriptorWaker.h"
#include "platform/host/sdl/SdlKeys.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {

namespace {

constexpr int WheelStep = 120;
// Room left for the desktop's panels and the window frame when choosing the zoom.
constexpr double UsableShare = 0.9;

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The largest zoom that fits the usable desktop, but no more than the desktop's own scale.
int ChooseZoom(int width, int height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
    const int fit = std::max(1, static_cast<int>(std::min(usable.w * UsableShare / width, usable.h * UsableShare / height)));
    float dpi = 0;
    int desktopScale = 1;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
        desktopScale = std::max(1, static_cast<int>(std::lround(dpi / 96.0f)));
    }
    return std::clamp(desktopScale, 1, fit);
}

// The shorter of two waits, -1 being none.
int Sooner(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

class SdlHost : public Host {
public:
    SdlHost(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, ScriptedInput script)
        : window(window),
          renderer(renderer),
          texture(texture),
          script(std::move(script)),
          waker(std::make_unique<SdlDescriptorWaker>(SDL_RegisterEvents(1))) {
        SDL_StartTextInput();
    }
    ~SdlHost() override {
        waker.reset();
        SDL_StopTextInput();
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Translate(event, events);
        if (!events.empty()) return;
        int wait = request.timeoutMs;
        if (script) {
            // The person at the desktop comes first; the script runs whenever they leave it time.
            wait = Sooner(wait, script(NowMs(), events));
            if (!events.empty()) return;
        }
        waker->Watch(request.readable);
        // Sleeps in the desktop's event wait; the waker's event or the time-out ends it too.
        if (SDL_WaitEventTimeout(&event, wait)) {
            Translate(event, events);
            while (SDL_PollEvent(&event)) Translate(event, events);
        }
    }

    void Present(const Framebuffer& screen) override {
        if (screen.width <= 0 || screen.height <= 0) return;
        SDL_UpdateTexture(texture, nullptr, screen.pixels.data(), screen.width * static_cast<int>(sizeof(std::uint32_t)));
        Render();
    }

    std::u16string ClipboardText() override {
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        std::u16string wide = DecodeUtf8(text);
        SDL_free(text);
        return wide;
    }

    void SetClipboardText(const std::u16string& text) override {
        std::string bytes;
        EncodeUtf8(text, bytes);
        SDL_SetClipboardText(bytes.c_str());
    }

    void Raise() override { SDL_RaiseWindow(window); }
    bool IsHeadless() const override { return false; }

private:
    void Render() {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void Key(RawEventKind kind, const SDL_KeyboardEvent& key, std::vector<RawEvent>& events) {
        const WORD code = VirtualKeyFromSdl(key.keysym.sym);
        if (code == 0) return;
        RawEvent event{kind};
        event.key = code;  // what it types comes as text input, so that input methods work
        events.push_back(event);
    }

    void Text(const char* utf8, std::vector<RawEvent>& events) {
        for (char16_t unit : DecodeUtf8(std::string_view(utf8, std::strlen(utf8)))) {
            RawEvent event{RawEventKind::Char};
            event.ch = unit;
            events.push_back(event);
        }
    }

    void Stylus(RawEventKind kind, int x, int y, std::vector<RawEvent>& events) {
        RawEvent event{kind};
        event.x = x;
        event.y = y;
        events.push_back(event);
    }

    void Translate(const SDL_Event& event, std::vector<RawEvent>& events) {
        switch (event.type) {
            case SDL_KEYDOWN: Key(RawEventKind::KeyDown, event.key, events); break;
            case SDL_KEYUP: Key(RawEventKind::KeyUp, event.key, events); break;
            case SDL_TEXTINPUT: Text(event.text.text, events); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    stylusDown = true;
                    Stylus(RawEventKind::StylusDown, event.button.x, event.button.y, events);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && stylusDown) {
                    stylusDown = false;
                    Stylus(RawEventKind::StylusUp, event.button.x, event.button.y, events);
                }
                break;
            case SDL_MOUSEMOTION:
                // A stylus only moves while it touches the screen.
                if (stylusDown) Stylus(RawEventKind::StylusMove, event.motion.x, event.motion.y, events);
                break;
            case SDL_MOUSEWHEEL: {
                RawEvent wheel{RawEventKind::Wheel};
                const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                wheel.wheelDelta = steps * WheelStep;
                if (wheel.wheelDelta != 0) events.push_back(wheel);
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.push_back(RawEvent{RawEventKind::CloseRequest});
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Render();
                break;
            case SDL_QUIT: events.push_back(RawEvent{RawEventKind::CloseRequest}); break;
            default: break;
        }
    }

    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    ScriptedInput script;
    std::unique_ptr<SdlDescriptorWaker> waker;  // stopped before SDL goes
    bool stylusDown = false;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost(int zoom, ScriptedInput script, std::string& error) {
    // SDL falls back to an invisible offscreen window without a display; say so instead.
    if (!HasDisplay()) {
        error = "no display to open a window on (set DISPLAY, or run with --headless)";
        return nullptr;
    }
    // A screen this small is cheapest copied by the CPU: a GL renderer would start a context (tens of
    // milliseconds before the first frame) and, on a software GL, a pool of threads woken by every
    // frame; the window's own surface likewise. The environment's SDL variables still choose otherwise.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const int width = Options().screenWidth;
    const int height = Options().screenHeight;
    if (zoom <= 0) zoom = ChooseZoom(width, height);
    SDL_Window* window = SDL_CreateWindow("Quiltpage", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width * zoom,
                                          height * zoom, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height)
                 : nullptr;
    if (!texture) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    // Zoomed pixels stay sharp squares; the texture's own mode, since the hint only reaches textures made later.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    // Mouse positions then arrive in screen pixels whatever the zoom.
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    return std::make_unique<SdlHost>(window, renderer, texture, std::move(script));
}

}  // namespace device
