#pragma once

namespace ui {

// The timing curves of view and layer animations.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The curve's progress (0 to 1) at the time fraction `t` (0 to 1, clamped).
double evaluateCurve(AnimationCurve curve, double t);

}  // namespace ui
