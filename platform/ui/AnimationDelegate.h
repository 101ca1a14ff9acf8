#pragma once

namespace ui {

class Animation;

// What an animation's delegate may hear; both calls are optional (empty by default).
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation& /*animation*/) {}
    // `finished` is false when the animation was removed before its end.
    virtual void animationDidStop(Animation& /*animation*/, bool /*finished*/) {}
};

}  // namespace ui
