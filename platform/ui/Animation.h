#pragma once

#include <memory>

#include "base/Clock.h"
#include "ui/AnimationCurve.h"
#include "ui/Object.h"

namespace ui {

// A layer animation (the platform's Core Animation kind): timing, fill mode, removal on
// completion and a delegate. Do not change an animation after adding it to a layer.
class Animation : public Object {
public:
    enum class FillMode { Removed, Forwards, Backwards, Both };

    base::Millis duration() const { return duration_; }
    void setDuration(base::Millis duration) { duration_ = duration; }
    // Default linear, as the platform's basic animations are.
    AnimationCurve timingFunction() const { return timing_; }
    void setTimingFunction(AnimationCurve curve) { timing_ = curve; }
    // Whole repetitions (0 and 1 both play once); autoreverse plays each back as well.
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    // Default true: the animation leaves the layer when it ends. With false and fill mode
    // Forwards (or Both) the end state stays on screen.
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }

    // Kept weakly; told when the animation stops if it implements AnimationDelegate.
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    // Time from start to end, repetitions and reversal included.
    base::Millis activeDuration() const;
    // The curve's progress at `elapsed` after the start (0 to 1), or none when the animation
    // has no effect at that time (before the start or after the end without fill forwards).
    double progressAt(base::Millis elapsed, bool* active) const;

private:
    base::Millis duration_{250};
    AnimationCurve timing_ = AnimationCurve::Linear;
    int repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    FillMode fillMode_ = FillMode::Removed;
    std::weak_ptr<Object> delegate_;
};

}  // namespace ui
