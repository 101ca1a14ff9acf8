#pragma once

#include <memory>
#include <vector>

#include "base/Clock.h"
#include "gfx/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the window: where it is now and was before, in window coordinates, and the
// view that hit-testing found when it came down.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    int identifier() const { return id_; }
    int tapCount() const { return tapCount_; }
    base::Millis timestamp() const { return timestamp_; }
    // The view the touch began in (kept alive for the touch), and its window.
    View* view() const { return view_.get(); }
    Window* window() const { return window_; }

    // The position in the coordinates of `view` (window coordinates for nullptr).
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;

    // Made and moved by the window that delivers the touch.
    struct Private {
        explicit Private() = default;
    };
    Touch(const Private&, int id, Window* window, std::shared_ptr<View> view, gfx::Point location,
          base::Millis time);
    void update(TouchPhase phase, gfx::Point location, base::Millis time);

private:
    int id_;
    Window* window_;
    std::shared_ptr<View> view_;
    gfx::Point location_, previous_;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    base::Millis timestamp_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace ui
