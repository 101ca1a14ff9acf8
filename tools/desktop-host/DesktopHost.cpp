#include "DesktopHost.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesktopUrlOpener.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "kit/CameraSettings.h"
#include "ui/Device.h"
#include "ui/TextInput.h"
#include "ui/Window.h"

namespace desktop {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Fallback for the process's start when /proc does not tell it.
const SteadyClock::time_point kLoaded = SteadyClock::now();

// Milliseconds since the process started (its start time in /proc against the boot clock).
long long millisSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    timespec boot{};
    const long ticks = sysconf(_SC_CLK_TCK);
    if (std::getline(stat, line) && ticks > 0 && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        const auto close = line.rfind(')');
        if (close != std::string::npos) {
            std::istringstream fields(line.substr(close + 1));
            std::string field;
            // Field 22 (starttime); the text after ")" begins with field 3.
            for (int n = 3; n <= 22 && (fields >> field); ++n) {
            }
            char* end = nullptr;
            const unsigned long long start = std::strtoull(field.c_str(), &end, 10);
            if (end && *end == '\0' && !field.empty()) {
                const long long nowMs = static_cast<long long>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
                const long long startMs = static_cast<long long>(start) * 1000 / ticks;
                if (nowMs >= startMs) return nowMs - startMs;
            }
        }
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - kLoaded).count();
}

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown error";
}

}  // namespace

// Wakes the SDL loop when work is posted to the run loop from any thread: one user event
// at a time. Shared with the run loop's wake-up call, so a late call from a worker thread
// never reaches a destroyed host.
struct DesktopHost::Wakeup {
    std::uint32_t type = 0;
    std::atomic<bool> pending{false};
    void wake() {
        if (pending.exchange(true)) return;
        SDL_Event event{};
        event.type = type;
        if (SDL_PushEvent(&event) <= 0) pending = false;
    }
};

DesktopHost::DesktopHost() = default;

DesktopHost::~DesktopHost() {
    closeWindow();
}

std::optional<ui::ApplicationHost::Refusal> DesktopHost::prepare(const std::vector<std::string>& arguments) {
    auto parsed = DesktopOptions::parse(arguments);
    if (!parsed.options) return Refusal{2, parsed.error};
    options_ = *parsed.options;
    if (options_.help) return Refusal{0, DesktopOptions::usage()};
    // The debug detail (each request's keys and link, SQL, drawing) only when asked for.
    base::setMinimumLogLevel(options_.verbose ? base::LogLevel::Debug : base::LogLevel::Info);

    kit::CameraSettings camera = kit::CameraSettings::current();
    if (!options_.cameraImage.empty()) {
        std::error_code ec;
        const std::filesystem::path picture = std::filesystem::absolute(options_.cameraImage, ec);
        if (ec || !std::filesystem::is_regular_file(picture, ec)) {
            return Refusal{2, "merchant: --camera-image: no picture file at " + options_.cameraImage};
        }
        camera.imageFile = picture.string();
    }
    if (!options_.cameraDevice.empty()) camera.device = options_.cameraDevice;
    kit::CameraSettings::setCurrent(camera);

    ui::Device& device = ui::Device::current();
    device.setScreenSize(options_.profile.screenSize);
    device.setSystemVersion(options_.profile.systemVersion);

    if (options_.headless) return std::nullopt;
    return openWindow();
}

std::optional<ui::ApplicationHost::Refusal> DesktopHost::openWindow() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return Refusal{1, kNoDisplay};

    // The input method draws its own composition window (Chinese input).
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A click that focuses the window is a tap as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The picture is drawn by Cairo already; copying it to the window needs no OpenGL (which
    // would load the GL driver and take longer to start). SDL_RENDER_DRIVER overrides this.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // With the software renderer the window's surface is written directly: without this,
    // SDL under X11 opens an OpenGL context first to see whether it could accelerate it
    // (the GL driver, its compiler and its threads, for nothing), and copies every frame
    // through it.
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    if (!driver || !*driver || std::strcmp(driver, "software") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // A window smaller than the phone's pixels shows the picture smoothly scaled.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return Refusal{1, std::string(kNoDisplay) + " (" + sdlError() + ")"};
    }

    const ui::Device& device = ui::Device::current();
    const double scale = device.scale() > 0 ? device.scale() : 1;
    const gfx::Size points = device.screenSize();
    const int textureWidth = static_cast<int>(std::lround(points.width * scale));
    const int textureHeight = static_cast<int>(std::lround(points.height * scale));

    // The phone's pixels one to one (a phone that scales the screen up shows it at its own
    // size), shrunk only when the desktop is smaller.
    const gfx::Size display = options_.profile.displaySize;
    int width = static_cast<int>(std::lround(display.width * scale));
    int height = static_cast<int>(std::lround(display.height * scale));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200 && height > usable.h - 40) {
        const double f = static_cast<double>(usable.h - 40) / height;
        width = static_cast<int>(std::lround(width * f));
        height = static_cast<int>(std::lround(height * f));
    }
    const std::string title =
        "merchant — " + options_.profile.model + ", iOS " + options_.profile.systemVersion;
    sdlWindow_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdlWindow_) {
        const std::string why = sdlError();
        closeWindow();
        return Refusal{1, "merchant: cannot open a window: " + why};
    }
    renderer_ = SDL_CreateRenderer(sdlWindow_, -1, 0);
    if (!renderer_) {
        const std::string why = sdlError();
        closeWindow();
        return Refusal{1, "merchant: cannot draw in a window: " + why};
    }
    presenter_ = std::make_unique<WindowPresenter>(renderer_, textureWidth, textureHeight);
    if (!presenter_->ok()) {
        const std::string why = sdlError();
        closeWindow();
        return Refusal{1, "merchant: cannot draw in a window: " + why};
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        base::logDebug(std::string("desktop: drawing with the ") + (info.name ? info.name : "?") +
                       " renderer");
    }

    wakeup_ = std::make_shared<Wakeup>();
    wakeup_->type = SDL_RegisterEvents(1);
    if (wakeup_->type == static_cast<std::uint32_t>(-1)) {
        closeWindow();
        return Refusal{1, "merchant: cannot register an SDL event"};
    }
    mouse_ = std::make_unique<MouseTouches>(scale, points);
    textInputOn_ = SDL_IsTextInputActive() == SDL_TRUE;

    // Openings go to the desktop only now that there is a person in front of a window.
    auto opener = std::make_shared<DesktopUrlOpener>();
    ui::Application::shared().setURLOpener([opener](const std::string& url) { opener->open(url); });
    return std::nullopt;
}

int DesktopHost::run() {
    if (!sdlWindow_) {
        base::RunLoop::main().run();
        return 0;
    }
    return runWindow();
}

int DesktopHost::runWindow() {
    auto& loop = base::RunLoop::main();
    std::shared_ptr<Wakeup> wakeup = wakeup_;
    loop.setWakeup([wakeup] { wakeup->wake(); });

    constexpr std::chrono::milliseconds kFrameGap{16};      // at most ~60 frames a second
    constexpr std::chrono::milliseconds kAnimationGap{33};  // ~30 frames a second while animating
    bool dirty = true, animating = false;
    SteadyClock::time_point lastFrame = SteadyClock::now() - std::chrono::seconds(1);

    while (!quit_) {
        std::shared_ptr<ui::Window> window = ui::Application::shared().keyWindow();

        // How long nothing needs doing: until the next due task or the next frame.
        std::optional<long long> wait;
        if (auto due = loop.nextDueIn()) wait = due->count();
        if (dirty || animating) {
            const auto next = lastFrame + (dirty ? kFrameGap : kAnimationGap);
            const long long left = std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(next - SteadyClock::now()).count());
            wait = wait ? std::min(*wait, left) : left;
        }
        SDL_Event event;
        int got = 0;
        if (!wait) {
            got = SDL_WaitEvent(&event);
        } else if (*wait <= 0) {
            got = SDL_PollEvent(&event);
        } else {
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(*wait, 1 << 30)));
        }
        while (got) {
            if (event.type == wakeup->type) {
                wakeup->pending = false;
            } else if (handle(event, window.get())) {
                dirty = true;
            }
            if (quit_) break;
            // Before SDL reads the next keys: a tap may just have focused a text field.
            followFirstResponder(window.get());
            got = SDL_PollEvent(&event);
        }
        if (quit_) break;

        if (auto due = loop.nextDueIn(); due && due->count() == 0) {
            loop.runUntilIdle();
            dirty = true;
        }
        window = ui::Application::shared().keyWindow();
        animating = window && animations_.isAnimating(*window, loop.now());
        const auto now = SteadyClock::now();
        if ((dirty && now - lastFrame >= kFrameGap) || (animating && now - lastFrame >= kAnimationGap)) {
            render(window.get());
            lastFrame = SteadyClock::now();
            dirty = false;
        }
        followFirstResponder(window.get());
    }

    loop.setWakeup(nullptr);
    loop.quit();
    closeWindow();
    return 0;
}

bool DesktopHost::handle(const SDL_Event& event, ui::Window* window) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    return false;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    sendTouches(mouse_->cancel(), window);
                    return true;
                default:
                    return true;  // exposed, resized, shown: draw again
            }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            sendTouches(mouse_->press(event.button.x, event.button.y), window);
            return true;
        case SDL_MOUSEMOTION:
            if (!(event.motion.state & SDL_BUTTON_LMASK)) return false;
            sendTouches(mouse_->move(event.motion.x, event.motion.y), window);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            sendTouches(mouse_->release(event.button.x, event.button.y), window);
            return true;
        case SDL_MOUSEWHEEL: {
            if (!window) return false;
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            const gfx::Point delta = mouse_->wheelTravel(flip * event.wheel.preciseX, flip * event.wheel.preciseY);
            window->scrollWheel(mouse_->toPoints(event.wheel.mouseX, event.wheel.mouseY), delta);
            return true;
        }
        case SDL_TEXTINPUT:
            if (window) window->insertText(event.text.text);
            return true;
        case SDL_KEYDOWN: {
            if (!window) return false;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_BACKSPACE) {
                window->deleteBackward();
                return true;
            }
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !event.key.repeat) {
                // An alert's default button; else the return key: the field's delegate decides,
                // else editing ends.
                window->pressKey(ui::HostKey::Return);
                return true;
            }
            if (key == SDLK_ESCAPE && !event.key.repeat) {
                window->pressKey(ui::HostKey::Escape);  // an alert's cancel button
                return true;
            }
            if (key == SDLK_TAB) {
                // The next (Shift: the previous) field; a tab is never typed.
                window->pressKey((event.key.keysym.mod & KMOD_SHIFT) ? ui::HostKey::BackTab : ui::HostKey::Tab);
                return true;
            }
            if (key == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                if (char* text = SDL_GetClipboardText()) {
                    window->insertText(text);
                    SDL_free(text);
                }
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void DesktopHost::sendTouches(const std::vector<TouchEvent>& touches, ui::Window* window) {
    if (!window) return;
    for (const auto& t : touches) window->sendTouch(t.phase, t.point);
}

void DesktopHost::render(ui::Window* window) {
    if (window) {
        presenter_->present(*window);
    } else {
        presenter_->show();
    }
    if (!firstFrameDrawn_) {
        firstFrameDrawn_ = true;
        base::logInfo("desktop: first frame drawn after " + std::to_string(millisSinceProcessStart()) +
                      " ms");
    }
}

void DesktopHost::followFirstResponder(ui::Window* window) {
    ui::View* responder = window ? window->firstResponder() : nullptr;
    const bool typing = dynamic_cast<ui::TextInput*>(responder) != nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(responder);
    if (id == responder_ && typing == textInputOn_) return;
    responder_ = id;
    if (typing) {
        // The input method's candidates appear beside the field.
        const gfx::Rect r = responder->convertRectToView(responder->bounds(), nullptr);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(sdlWindow_, &ww, &wh);
        const gfx::Size points = ui::Device::current().screenSize();
        const double fx = points.width > 0 ? ww / points.width : 1,
                     fy = points.height > 0 ? wh / points.height : 1;
        SDL_Rect rect{static_cast<int>(r.x() * fx), static_cast<int>(r.y() * fy),
                      static_cast<int>(r.width() * fx), static_cast<int>(r.height() * fy)};
        SDL_SetTextInputRect(&rect);
        if (!textInputOn_) SDL_StartTextInput();
    } else if (textInputOn_) {
        SDL_StopTextInput();
    }
    textInputOn_ = typing;
}

void DesktopHost::closeWindow() {
    presenter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
    renderer_ = nullptr;
    sdlWindow_ = nullptr;
    // SDL itself stays initialised until the process ends, which follows: SDL_Quit would
    // unload the X11 libraries that SDL opened itself, and what those keep for the life of
    // the process would be left without an owner (and without a name in a leak report).
}

}  // namespace desktop
