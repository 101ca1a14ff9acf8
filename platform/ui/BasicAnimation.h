#pragma once

#include <optional>
#include <string>
#include <variant>

#include "gfx/Geometry.h"
#include "ui/Animation.h"

namespace ui {

// A value of an animated key path: a number or a point.
using AnimationValue = std::variant<double, gfx::Point>;

// An animation of one layer property by key path, from one value to another. Key paths:
// "transform.translation.x", "transform.translation.y", "transform.scale",
// "transform.rotation" / "transform.rotation.z" (radians), "opacity" (numbers) and
// "position" (a point, the view's centre), "position.x", "position.y" (numbers). While it
// runs the presentation shows the animated value in place of the model value.
class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(const std::string& keyPath);
    explicit BasicAnimation(std::string keyPath = {}) : keyPath_(std::move(keyPath)) {}

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(const std::string& keyPath) { keyPath_ = keyPath; }
    // Absent values mean the model value.
    const std::optional<AnimationValue>& fromValue() const { return from_; }
    void setFromValue(AnimationValue value) { from_ = value; }
    const std::optional<AnimationValue>& toValue() const { return to_; }
    void setToValue(AnimationValue value) { to_ = value; }

    // Whether the key path is one this toolkit animates.
    static bool isSupportedKeyPath(const std::string& keyPath);

private:
    std::string keyPath_;
    std::optional<AnimationValue> from_, to_;
};

}  // namespace ui
