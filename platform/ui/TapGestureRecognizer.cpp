/*
 * Recognizes a single tap: touchesBegan records where the first touch came down in window
 * coordinates, touchesMoved fails the gesture once that touch strays more than kTapSlop, and
 * touchesEnded ends it if it is still possible.
 */
#include "ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

namespace {
constexpr double kTapSlop = 10;
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches) {
    if (state() != State::Possible || touches.empty() || !touch_) return;
    const gfx::Point now = touches.front()->locationInView(nullptr);
    // The test is strict: a move of 6 by 8 points (distance 10) still counts as a tap.
    if (std::hypot(now.x - startPoint_.x, now.y - startPoint_.y) > kTapSlop) setState(State::Failed);
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (!touches.empty()) startPoint_ = touches.front()->locationInView(nullptr);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& /*touches*/) {
    if (state() != State::Possible) return;
    // With more than one tap required, this leaves the state unchanged.
    if (numberOfTapsRequired() <= 1) setState(State::Ended);
}

}  // namespace ui
