#pragma once

#include <functional>

struct SDL_Renderer;
struct SDL_Texture;

namespace gfx {
class Canvas;
}

namespace ui {
class Window;
}

namespace desktop {

// Shows frames in an SDL window through one streaming texture of the frame's pixels, kept
// for the window's life: each frame is drawn straight into the texture's memory (no bitmap
// of its own, no copy), then the renderer puts the texture on the window.
class WindowPresenter {
public:
    // Draws with `renderer` (not owned; it outlives the presenter). `width` x `height` are the
    // frame's pixels; ok() is false when the texture could not be made.
    WindowPresenter(SDL_Renderer* renderer, int width, int height);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    bool ok() const { return texture_ != nullptr; }

    // The window drawn into the texture (made anew at the window's size when that is not the
    // texture's), then shown.
    void present(ui::Window& window);
    // `draw` paints a frame of `width` x `height` pixels at `scale` into the texture, which
    // is then shown.
    void present(int width, int height, double scale, const std::function<void(gfx::Canvas&)>& draw);
    // Shows the last frame again.
    void show();

private:
    bool resize(int width, int height);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace desktop
