/*
 * Walks the window's view tree depth first and stops at the first thing that moves. Layer
 * animations get a start time from firstSeen_, which persists between calls. Entries whose
 * animation has been destroyed are dropped at the start of each call.
 */
#include "AnimationWatch.h"

#include <functional>
#include <vector>

#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace desktop {

bool AnimationWatch::isAnimating(ui::Window& window, base::Millis now) {
    for (auto it = firstSeen_.begin(); it != firstSeen_.end();) {
        // A weak_ptr does not keep its animation alive; entries for freed ones are removed here.
        it = it->first.expired() ? firstSeen_.erase(it) : std::next(it);
    }
    bool moving = window.isPresentationTransitioning();
    std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
        if (moving) return;
        if (view.isAnimating(now)) {
            moving = true;
            return;
        }
        const ui::Layer& layer = view.layer();
        for (const auto& key : layer.animationKeys()) {
            auto animation = layer.animationForKey(key);
            if (!animation) continue;
            // try_emplace keeps the first time seen. Seen at 1000 with 300 ms active, the
            // animation still counts at 1250 and no longer counts at 1300.
            auto [it, added] = firstSeen_.try_emplace(animation, now);
            if (now - it->second < animation->activeDuration()) {
                moving = true;  // this also covers a view fading out while hidden
                return;
            }
        }
        // A hidden or transparent view and its subviews draw nothing.
        if (view.isHidden() || view.alpha() < 0.01) return;
        if (auto* spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view);
            spinner && spinner->isAnimating()) {
            moving = true;
            return;
        }
        for (const auto& child : view.subviews()) walk(*child);
    };
    walk(window);
    return moving;
}

}  // namespace desktop
