#include "platform/host/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/host/sdl/LineEnds.h"
#include "platform/host/sdl/SdlDescriptorWaker.h"
#include "platform/host/sdl/SdlKeys.h"
#include "platform/host/sdl/X11Desktop.h"
#include "platform/host/sdl/ZoomChoice.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {

namespace {

constexpr int WheelStep = 120;
constexpr char NoDisplay[] = "no display to open a window on (set DISPLAY, or run with --headless)";

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool DriverChosenOnPurpose() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

// SDL falls back to these when no display answers: a window there is seen by nobody.
bool ShowsNothing(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

DesktopArea WorkArea() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
    return DesktopArea{usable.w, usable.h};
}

int ZoomForDesktop(int requested, int width, int height) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
    const int scale = DesktopScale(std::getenv("GDK_SCALE"), X11XftDpi(), dpi);
    return ChooseZoom(requested, scale, width, height, WorkArea());
}

// The shorter of two waits, -1 being none.
int Sooner(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

class SdlHost : public Host {
public:
    SdlHost(int zoom, ScriptedInput script)
        : zoom(zoom), script(std::move(script)), waker(std::make_unique<SdlDescriptorWaker>(SDL_RegisterEvents(1))) {
        SDL_StartTextInput();
    }
    ~SdlHost() override {
        waker.reset();
        SDL_StopTextInput();
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) override {
        if (broken) {
            events.push_back(RawEvent{RawEventKind::Quit});
            return;
        }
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
        if (screen.width <= 0 || screen.height <= 0 || broken) return;
        // The window opens with the first frame, so a start that only hands over to a running
        // editor shows nothing of its own.
        if (!window && !OpenWindow(screen.width, screen.height)) return;
        if (screen.width != textureWidth || screen.height != textureHeight) {
            if (!MakeTexture(screen.width, screen.height)) return;
        }
        SDL_UpdateTexture(texture, nullptr, screen.pixels.data(), screen.width * static_cast<int>(sizeof(std::uint32_t)));
        Render();
    }

    std::u16string ClipboardText() override {
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        std::u16string wide = ToDeviceLineEnds(DecodeUtf8(text));
        SDL_free(text);
        return wide;
    }

    void SetClipboardText(const std::u16string& text) override {
        std::string bytes;
        EncodeUtf8(ToDesktopLineEnds(text), bytes);
        SDL_SetClipboardText(bytes.c_str());
    }

    void Raise() override {
        if (!window) return;
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }

    void SetTitle(const std::u16string& text) override {
        title.clear();
        EncodeUtf8(text, title);
        if (window) SDL_SetWindowTitle(window, title.c_str());
    }

    void SetIcon(const std::vector<HostIconImage>& images) override {
        icons = images;
        if (window) ApplyIcons();
    }

    bool IsHeadless() const override { return false; }

private:
    bool OpenWindow(int width, int height) {
        const int w = width * zoom;
        const int h = height * zoom;
        // Centred in the work area, never above or left of it.
        int x = SDL_WINDOWPOS_CENTERED;
        int y = SDL_WINDOWPOS_CENTERED;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            x = usable.x + std::max(0, (usable.w - w) / 2);
            y = usable.y + std::max(0, std::min((usable.h - h) / 2, usable.h - h - TitleBarAllowance / 2));
        }
        window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        if (!renderer || !MakeTexture(width, height)) {
            std::cerr << "quiltpage: cannot open a window: " << SDL_GetError() << std::endl;
            broken = true;
            return false;
        }
        SDL_SetWindowMinimumSize(window, MinScreenSide * zoom, MinScreenSide * zoom);
        if (!icons.empty()) ApplyIcons();
        return true;
    }

    bool MakeTexture(int width, int height) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) {
            broken = true;
            return false;
        }
        textureWidth = width;
        textureHeight = height;
        // Zoomed pixels stay sharp squares; the texture's own mode, since the hint only reaches textures made later.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        // Mouse positions then arrive in screen pixels whatever the zoom.
        SDL_RenderSetLogicalSize(renderer, width, height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        return true;
    }

    void ApplyIcons() {
        if (SetX11WindowIcons(window, icons)) return;
        // Elsewhere SDL takes one image: the largest.
        const HostIconImage& image = icons.back();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.argb.data()), image.size,
                                                                  image.size, 32, image.size * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }

    void Render() {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void Key(RawEventKind kind, const SDL_KeyboardEvent& key, std::vector<RawEvent>& events) {
        // The modifiers as of this key, for the text input that follows it.
        modifiers = key.keysym.mod;
        const WORD code = VirtualKeyFromSdl(key.keysym.sym, key.keysym.mod);
        if (code == 0) return;
        RawEvent event{kind};
        event.key = code;  // what it types comes as text input, so that input methods work
        events.push_back(event);
    }

    void Text(const char* utf8, std::vector<RawEvent>& events) {
        // A chord's text (Alt+F, Ctrl+1) is not typed: the key-down already carries the chord.
        if (!ModifiersLetTextThrough(modifiers)) return;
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

    void Wheel(const SDL_MouseWheelEvent& wheel, std::vector<RawEvent>& events) {
        const WheelTurn turn = WheelFromSdl(wheel.x, wheel.y, wheel.direction == SDL_MOUSEWHEEL_FLIPPED, modifiers);
        if (turn.down != 0) {
            RawEvent event{RawEventKind::Wheel};
            event.wheelDelta = turn.down * WheelStep;
            events.push_back(event);
        }
        if (turn.right != 0) {
            RawEvent event{RawEventKind::HorizontalWheel};
            event.wheelDelta = turn.right * WheelStep;
            events.push_back(event);
        }
    }

    void WindowEvent(const SDL_WindowEvent& change, std::vector<RawEvent>& events) {
        switch (change.event) {
            case SDL_WINDOWEVENT_CLOSE: events.push_back(RawEvent{RawEventKind::CloseRequest}); break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (texture) Render();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST: events.push_back(RawEvent{RawEventKind::FocusLost}); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                // Each screen pixel stays zoom x zoom window pixels: the screen grows in whole steps.
                RawEvent event{RawEventKind::ScreenResize};
                event.x = change.data1 / zoom;
                event.y = change.data2 / zoom;
                events.push_back(event);
                break;
            }
            default: break;
        }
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
            case SDL_MOUSEWHEEL: Wheel(event.wheel, events); break;
            case SDL_WINDOWEVENT: WindowEvent(event.window, events); break;
            case SDL_QUIT: events.push_back(RawEvent{RawEventKind::CloseRequest}); break;
            default: break;
        }
    }

    int zoom;
    ScriptedInput script;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool broken = false;  // the window could not be made: the device is told to quit
    std::unique_ptr<SdlDescriptorWaker> waker;  // stopped before SDL goes
    bool stylusDown = false;
    Uint16 modifiers = 0;
    std::string title = "Quiltpage";
    std::vector<HostIconImage> icons;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost(int zoom, ScriptedInput script, std::string& error) {
    if (!DriverChosenOnPurpose() && !HasDisplay()) {
        error = NoDisplay;
        return nullptr;
    }
    // The window's close event is the one close request; SDL would otherwise add an SDL_QUIT to it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A screen this small is cheapest copied by the CPU: a GL renderer would start a context (tens of
    // milliseconds before the first frame) and, on a software GL, a pool of threads woken by every
    // frame; the window's own surface likewise. The environment's SDL variables still choose otherwise.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = DriverChosenOnPurpose() ? std::string("cannot open a window: ") + SDL_GetError() : NoDisplay;
        return nullptr;
    }
    if (!DriverChosenOnPurpose() && ShowsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        error = NoDisplay;
        return nullptr;
    }
    const int chosen = ZoomForDesktop(zoom, Options().screenWidth, Options().screenHeight);
    return std::make_unique<SdlHost>(chosen, std::move(script));
}

}  // namespace device
