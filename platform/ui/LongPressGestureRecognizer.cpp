/*
 * Recognises a press held in place. touchesBegan records where the first touch starts and posts a
 * delayed main-loop task that moves a still-Possible recognizer to Began. Moving too far before
 * that fails it, later moves report Changed, and lifting ends it. End, cancel, reset and
 * destruction each cancel any pending task first.
 */
#include "ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "base/RunLoop.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { cancelTimer(); }

void LongPressGestureRecognizer::cancelTimer() {
    if (timer_) base::RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (touches.empty()) return;
    start_ = touches.front()->locationInView(nullptr);
    cancelTimer();
    std::weak_ptr<Object> weakSelf = weak_from_this();
    // The weak reference lets the task do nothing if the recognizer is gone by the time it runs.
    timer_ = base::RunLoop::main().postDelayed(duration_, [this, weakSelf] {
        if (!weakSelf.lock()) return;
        timer_ = 0;
        if (state() == State::Possible) setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    const gfx::Point p = touches.front()->locationInView(nullptr);
    if (state() == State::Possible) {
        // Distance is measured in a straight line from the start. With the default 10 points, a
        // move of 6 across and 8 down (exactly 10) still holds, but 6 and 9 (about 10.8) fails.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > movement_) {
            cancelTimer();
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& /*touches*/) {
    cancelTimer();
    if (state() == State::Began || state() == State::Changed) setState(State::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches) {
    cancelTimer();
    GestureRecognizer::touchesCancelled(touches);
}

void LongPressGestureRecognizer::reset() {
    cancelTimer();
    GestureRecognizer::reset();
}

}  // namespace ui
