#pragma once

#include <map>
#include <memory>

#include "base/Clock.h"

namespace ui {
class Animation;
class Window;
}  // namespace ui

namespace desktop {

// Tells the host whether the window's picture changes on its own at the moment, so that it
// draws frames only then: a view animation, a layer animation within its active time, a
// modal presentation moving, or a spinning activity indicator on screen. Everything else
// that changes the picture runs a task on the run loop, after which the host draws anyway.
class AnimationWatch {
public:
    bool isAnimating(ui::Window& window, base::Millis now);

private:
    // A layer animation's start is not public: it counts from the first turn it was seen,
    // at most one turn late.
    std::map<std::weak_ptr<ui::Animation>, base::Millis, std::owner_less<std::weak_ptr<ui::Animation>>>
        firstSeen_;
};

}  // namespace desktop
