/*
 * Maps the left mouse button onto one finger on the phone's screen, turning pixel positions into
 * clamped points and keeping just the down flag and the last point between calls.
 */
#include "MouseTouches.h"

#include <algorithm>

namespace desktop {

MouseTouches::MouseTouches(double pixelsPerPoint, gfx::Size screenPoints)
    : scale_(pixelsPerPoint > 0 ? pixelsPerPoint : 1), screen_(screenPoints) {}

gfx::Point MouseTouches::toPoints(double x, double y) const {
    // The max with 0 keeps the clamp's upper bound from going below its lower one when the screen
    // size is negative; at scale 2 on a 320-point screen, x = 700 gives 350 and is held to 320.
    return {std::clamp(x / scale_, 0.0, std::max(0.0, screen_.width)),
            std::clamp(y / scale_, 0.0, std::max(0.0, screen_.height))};
}

gfx::Point MouseTouches::wheelTravel(double x, double y) const {
    // y is negated: one notch away from the user (y = 1) gives -40 points.
    return {x * kWheelNotch, -y * kWheelNotch};
}

std::vector<TouchEvent> MouseTouches::press(double x, double y) {
    // Any cancel of a touch still down comes first in the returned list, before the new Began.
    std::vector<TouchEvent> out = cancel();
    down_ = true;
    last_ = toPoints(x, y);
    out.push_back({ui::TouchPhase::Began, last_});
    return out;
}

std::vector<TouchEvent> MouseTouches::move(double x, double y) {
    if (!down_) return {};
    const gfx::Point p = toPoints(x, y);
    if (p == last_) return {};
    last_ = p;
    return {{ui::TouchPhase::Moved, p}};
}

std::vector<TouchEvent> MouseTouches::release(double x, double y) {
    if (!down_) return {};
    down_ = false;
    // The Ended point is the release position, even if no move reported it.
    last_ = toPoints(x, y);
    return {{ui::TouchPhase::Ended, last_}};
}

std::vector<TouchEvent> MouseTouches::cancel() {
    if (!down_) return {};
    down_ = false;
    return {{ui::TouchPhase::Cancelled, last_}};
}

}  // namespace desktop
