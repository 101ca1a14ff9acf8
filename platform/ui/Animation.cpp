/*
 * Maps elapsed time to progress for an animation. Fill modes decide whether it applies before its
 * start and after its end. Repeats and autoreversing set the active span, and a timing curve
 * shapes progress within each pass.
 */
#include "ui/Animation.h"

#include <algorithm>

#include "ui/BasicAnimation.h"

namespace ui {

base::Millis Animation::activeDuration() const {
    // A repeat count of zero or less counts as one pass. Example: 300 ms, 2 repeats, autoreversing
    // gives 1200 ms.
    const int repeats = std::max(1, repeatCount_);
    return duration_ * repeats * (autoreverses_ ? 2 : 1);
}

double Animation::progressAt(base::Millis elapsed, bool* active) const {
    const bool fillsForward = fillMode_ == FillMode::Forwards || fillMode_ == FillMode::Both;
    const bool fillsBackward = fillMode_ == FillMode::Backwards || fillMode_ == FillMode::Both;
    const base::Millis total = activeDuration();
    *active = true;
    // Before the start and after the end, the animation is active only when its fill mode reaches
    // that side. At the end it holds 0 when autoreversing, because it is back at the start.
    if (elapsed < base::Millis{0}) {
        *active = fillsBackward;
        return 0;
    }
    if (elapsed >= total) {
        *active = fillsForward;
        return autoreverses_ ? 0.0 : 1.0;
    }
    if (duration_.count() <= 0) return 1;
    const long long d = duration_.count();
    long long within = elapsed.count();
    // Autoreversing reflects the second half of each cycle: with d = 300, elapsed 450 becomes 450
    // % 600 = 450, reflected to 150, which is 0.5 before the curve is applied.
    if (autoreverses_) {
        within %= 2 * d;
        if (within >= d) within = 2 * d - within;
    } else {
        within %= d;
    }
    return evaluateCurve(timing_, static_cast<double>(within) / static_cast<double>(d));
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(const std::string& keyPath) {
    return std::make_shared<BasicAnimation>(keyPath);
}

bool BasicAnimation::isSupportedKeyPath(const std::string& keyPath) {
    static const char* const paths[] = {"transform.translation.x", "transform.translation.y", "transform.scale",
                                        "transform.rotation",      "transform.rotation.z",    "opacity",
                                        "position",                "position.x",              "position.y"};
    // Only exact path names match, so "transform.scale.x" is rejected.
    return std::find(std::begin(paths), std::end(paths), keyPath) != std::end(paths);
}

}  // namespace ui
