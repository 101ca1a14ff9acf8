#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnimationWatch.h"
#include "DesktopOptions.h"
#include "MouseTouches.h"
#include "WindowPresenter.h"
#include "ui/Application.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace ui {
class Window;
}

namespace desktop {

// Runs the application on a Linux desktop: an SDL2 window that shows the application's
// window at its pixel size (twice its points), the mouse as the finger and the keyboard
// typing into the focused field. The SDL loop sleeps until an SDL event, run-loop work or
// the next due task, and draws after every turn that did something and at 30 frames a
// second while an animation runs. With --headless it runs the plain run loop.
class DesktopHost final : public ui::ApplicationHost {
public:
    DesktopHost();
    ~DesktopHost() override;

    std::optional<Refusal> prepare(const std::vector<std::string>& arguments) override;
    int run() override;

    const DesktopOptions& options() const { return options_; }

    static constexpr const char* kNoDisplay =
        "merchant: no display; run it under a desktop session, under xvfb-run, or with --headless";

private:
    struct Wakeup;

    std::optional<Refusal> openWindow();
    int runWindow();
    // Handles one SDL event; true when it may have changed the picture. Sets quit_.
    bool handle(const SDL_Event& event, ui::Window* window);
    void sendTouches(const std::vector<TouchEvent>& touches, ui::Window* window);
    void render(ui::Window* window);
    void followFirstResponder(ui::Window* window);
    void closeWindow();

    DesktopOptions options_;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    std::shared_ptr<Wakeup> wakeup_;
    std::unique_ptr<MouseTouches> mouse_;
    AnimationWatch animations_;
    bool quit_ = false;
    bool firstFrameDrawn_ = false;
    bool textInputOn_ = false;
    std::uintptr_t responder_ = 0;  // the first responder last seen (compared, never used)
};

}  // namespace desktop
