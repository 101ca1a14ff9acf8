/*
 * Keeps one streaming SDL texture sized to the frame and puts frames on screen through it.
 * present() first calls resize(), which keeps the texture when the size is unchanged and otherwise
 * makes a new one. The frame is then drawn straight into the locked texture's memory and the
 * texture is unlocked. show() clears to black and copies the texture over the whole render target.
 * If resizing or locking fails, show() still runs and puts up whatever texture is left from
 * before, if any.
 */
#include "WindowPresenter.h"

#include <SDL.h>

#include "gfx/Canvas.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace desktop {

WindowPresenter::WindowPresenter(SDL_Renderer* renderer, int width, int height) : renderer_(renderer) {
    resize(width, height);
}

WindowPresenter::~WindowPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool WindowPresenter::resize(int width, int height) {
    // A texture already exists at this size, so there is nothing to make; an unchanged size never
    // recreates the texture.
    if (texture_ && width == width_ && height == height_) return true;
    if (width <= 0 || height <= 0) return false;
    // ARGB8888 is Cairo's ARGB32: one native-endian 32-bit word a pixel.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return false;
    // The old texture is freed only after the new one exists, so a failed creation leaves the last
    // frame in place.
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = texture;
    width_ = width;
    height_ = height;
    // No blending, so the frame's alpha is not mixed with the black clear colour.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    // The renderer scales the picture to the window and maps mouse positions back into the
    // picture's pixels.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    return true;
}

void WindowPresenter::present(ui::Window& window) {
    const gfx::Size points = window.bounds().size;
    present(ui::Window::framePixels(points.width), ui::Window::framePixels(points.height),
            ui::Screen::mainScreen().scale(), [&window](gfx::Canvas& canvas) { window.drawFrame(canvas); });
}

void WindowPresenter::present(int width, int height, double scale,
                              const std::function<void(gfx::Canvas&)>& draw) {
    if (resize(width, height)) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            {
                // width_ and height_ equal width and height here because resize succeeded. The
                // pitch from SDL is passed on because rows may be longer than width * 4 bytes. The
                // context lives in its own scope so it is gone before the texture is unlocked,
                // since its pixels are the locked memory.
                gfx::BitmapContext context(static_cast<unsigned char*>(pixels), width_, height_, pitch,
                                           scale);
                draw(context.canvas());
            }
            SDL_UnlockTexture(texture_);
        }
    }
    show();
}

void WindowPresenter::show() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace desktop
