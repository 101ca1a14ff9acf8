/*
 * Keeps a touch's current and previous positions in window coordinates. update shifts the current
 * position into the previous one, and the view queries convert through View::convertPointFromView.
 */
#include "ui/Touch.h"

#include "ui/View.h"

namespace ui {

Touch::Touch(const Private&, int id, Window* window, std::shared_ptr<View> view, gfx::Point location,
             base::Millis time)
    : id_(id), window_(window), view_(std::move(view)), location_(location), previous_(location), timestamp_(time) {}

void Touch::update(TouchPhase phase, gfx::Point location, base::Millis time) {
    previous_ = location_;
    location_ = location;
    phase_ = phase;
    timestamp_ = time;
}

gfx::Point Touch::locationInView(const View* view) const {
    // A null view returns window coordinates unchanged.
    if (!view) return location_;
    return view->convertPointFromView(location_, nullptr);
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    if (!view) return previous_;
    return view->convertPointFromView(previous_, nullptr);
}

}  // namespace ui
