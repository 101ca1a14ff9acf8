/*
 * Answers the one shared screen's geometry from the current device profile: its bounds from the
 * screen size, the application frame without the status bar, and its scale.
 */
#include "ui/Screen.h"

#include "ui/Device.h"

namespace ui {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

gfx::Rect Screen::bounds() const { return {{0, 0}, Device::current().screenSize()}; }

gfx::Rect Screen::applicationFrame() const {
    const gfx::Rect b = bounds();
    return {0, kStatusBarHeight, b.width(), b.height() - kStatusBarHeight};
}

double Screen::scale() const { return Device::current().scale(); }

}  // namespace ui
