#pragma once

#include <vector>

#include "gfx/Geometry.h"
#include "ui/Touch.h"

namespace desktop {

// A touch for the application's window, in window coordinates (points).
struct TouchEvent {
    ui::TouchPhase phase;
    gfx::Point point;
    bool operator==(const TouchEvent&) const = default;
};

// The mouse as one finger: the left button's press, the moves while it is down and its
// release become a touch that begins, moves and ends. Positions come in the window's
// pixels and go out in points (pixels / pixelsPerPoint), kept on the phone's screen as a
// finger is, however far the pointer leaves the window while the button is held.
// Each call returns the touches to send, in order (often none).
class MouseTouches {
public:
    MouseTouches(double pixelsPerPoint, gfx::Size screenPoints);

    // A press while the finger is still down (its release got lost) cancels that touch first.
    std::vector<TouchEvent> press(double x, double y);
    // Nothing while the button is up or when the point did not change.
    std::vector<TouchEvent> move(double x, double y);
    std::vector<TouchEvent> release(double x, double y);
    // The window went away (hidden, minimised) while the button was down.
    std::vector<TouchEvent> cancel();

    bool isDown() const { return down_; }

    // A place in the window's pixels, in points on the phone's screen.
    gfx::Point toPoints(double x, double y) const;
    // A turn of the mouse wheel (SDL's amounts: notches, or finer on a touchpad; positive y
    // away from the user) as points of content to scroll: a notch moves kWheelNotch points,
    // the content moving down under a turn away from the user, as on a desktop.
    gfx::Point wheelTravel(double x, double y) const;
    static constexpr double kWheelNotch = 40;

private:

    double scale_;
    gfx::Size screen_;
    bool down_ = false;
    gfx::Point last_;
};

}  // namespace desktop
