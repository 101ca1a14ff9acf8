#pragma once

#include "gfx/Geometry.h"

namespace ui {

// The phone's screen, as the device profile describes it.
class Screen {
public:
    static Screen& mainScreen();

    // (0, 0) and the screen size in points.
    gfx::Rect bounds() const;
    // The bounds without the status bar at the top.
    gfx::Rect applicationFrame() const;
    double scale() const;

    static constexpr double kStatusBarHeight = 20;

private:
    Screen() = default;
};

}  // namespace ui
