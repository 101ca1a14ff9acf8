#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace ui {

class Animation;
class View;

// The drawing side of a view: corner radius, border, masking, and the layer animations
// (BasicAnimation by key path, Transition) that the renderer shows over the view's model
// values. Every view has exactly one, owned by the view.
class Layer {
public:
    explicit Layer(View& view) : view_(view) {}
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    View& view() const { return view_; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    // Default opaque black, as the platform's.
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color) { borderColor_ = color; }
    // The same flag as the view's clipsToBounds.
    bool masksToBounds() const;
    void setMasksToBounds(bool on);
    // The view's alpha.
    double opacity() const;
    void setOpacity(double opacity);

    // Adds (or replaces, under the same key) an animation starting now on the main loop's
    // clock; an empty key gets a key of its own.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // What the layer animations make of the view's model values at time `now`.
    struct Presentation {
        std::optional<double> translationX, translationY, scale, rotation, opacity;
        std::optional<double> positionX, positionY;
        // Multiplies the opacity while a fade transition runs; `showHidden` draws a view whose
        // model is hidden (it is fading out).
        double fade = 1;
        bool showHidden = false;
        bool any() const {
            return translationX || translationY || scale || rotation || opacity || positionX || positionY ||
                   fade != 1 || showHidden;
        }
    };
    Presentation presentation(base::Millis now) const;
    bool hasAnimations() const { return !running_.empty(); }

private:
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        base::Millis start{0};
        base::RunLoop::TaskId stopTask = 0;
        std::uint64_t serial = 0;
        bool fadeOut = false, fadeIn = false;  // fade transitions
    };
    void stopped(const std::string& key, std::uint64_t serial);
    static void tellStopped(const std::shared_ptr<Animation>& animation, bool finished);

    View& view_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    std::vector<Running> running_;
    std::uint64_t nextKey_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
