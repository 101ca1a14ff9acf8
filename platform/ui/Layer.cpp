/*
 * Keeps a list of running layer animations, each paired with a delayed stop task on the main run
 * loop, and turns the active ones into a Presentation of values drawn over the view's model
 * values. addAnimation replaces any entry under the same key, notes whether a Fade transition
 * shows a hide or a show, schedules the stop, and posts the delegate's start message. The stop
 * task, removeAnimationForKey and the destructor share `running_`; an entry whose `stopTask` is 0
 * has already stopped. The delegate gets didStop with true from the stop task, and with false when
 * an unfinished entry is removed.
 */
#include "ui/Layer.h"

#include <algorithm>

#include "ui/AnimationDelegate.h"
#include "ui/BasicAnimation.h"
#include "ui/Transition.h"
#include "ui/View.h"

namespace ui {

// Cancels the stop task of each entry still listed; the `alive_` check inside each posted task
// guards any task that runs after the layer is gone.
Layer::~Layer() {
    auto& loop = base::RunLoop::main();
    for (auto& r : running_) loop.cancel(r.stopTask);
}

bool Layer::masksToBounds() const { return view_.clipsToBounds(); }
void Layer::setMasksToBounds(bool on) { view_.setClipsToBounds(on); }
double Layer::opacity() const { return view_.alpha(); }
void Layer::setOpacity(double opacity) { view_.setAlpha(opacity); }

// Only a delegate that is an AnimationDelegate hears of the stop; any other delegate, or none, is
// passed over.
void Layer::tellStopped(const std::shared_ptr<Animation>& animation, bool finished) {
    auto delegate = animation->delegate();
    if (auto* d = dynamic_cast<AnimationDelegate*>(delegate.get())) d->animationDidStop(*animation, finished);
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (!animation) return;
    auto& loop = base::RunLoop::main();
    // An empty key takes a number from `nextKey_`, the same counter the serial uses, so the first
    // keyless add gets "animation-1" and serial 2, and the next gets "animation-3".
    const std::string k = key.empty() ? "animation-" + std::to_string(nextKey_++) : key;
    // Removing first tells the replaced animation's delegate that it stopped unfinished, before
    // the new entry is listed.
    removeAnimationForKey(k);

    Running r;
    r.key = k;
    r.animation = animation;
    r.start = loop.now();
    // A fade only counts when the hidden flag changed at this very instant and really flipped;
    // becoming hidden marks a fade-out, becoming visible a fade-in.
    if (auto* transition = dynamic_cast<Transition*>(animation.get())) {
        // A fade shows the change of the hidden state made in this turn.
        if (transition->type() == Transition::Type::Fade && view_.hiddenChangedAt() == r.start &&
            view_.hiddenBeforeChange() != view_.isHidden()) {
            r.fadeOut = view_.isHidden();
            r.fadeIn = !view_.isHidden();
        }
    }
    // The serial tells this scheduling apart from a later animation under the same key.
    r.serial = nextKey_++;
    // The posted task captures `this`; locking this weak copy of `alive_` fails once the layer is
    // destroyed, so `stopped` is never called on a dead layer.
    std::weak_ptr<bool> alive = alive_;
    r.stopTask = loop.postDelayed(animation->activeDuration(), [this, alive, k, serial = r.serial] {
        if (alive.lock()) stopped(k, serial);
    });
    running_.push_back(std::move(r));
    // Start is posted rather than called, so the delegate hears of it after addAnimation returns;
    // the delegate is held weakly so the posted task does not keep it alive.
    if (auto delegate = animation->delegate(); dynamic_cast<AnimationDelegate*>(delegate.get())) {
        std::weak_ptr<Object> weakDelegate = delegate;
        loop.post([animation, weakDelegate] {
            auto held = weakDelegate.lock();
            if (auto* d = dynamic_cast<AnimationDelegate*>(held.get())) d->animationDidStart(*animation);
        });
    }
}

// The key and the serial must both match, so a stop task left from an animation that was replaced
// under the same key finds nothing. `stopTask` set to 0 marks the entry as stopped, and an entry
// not removed on completion stays listed for later removal.
void Layer::stopped(const std::string& key, std::uint64_t serial) {
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const Running& r) { return r.key == key && r.serial == serial; });
    if (it == running_.end()) return;
    std::shared_ptr<Animation> animation = it->animation;
    it->stopTask = 0;
    if (animation->isRemovedOnCompletion()) {
        running_.erase(it);
    }
    tellStopped(animation, true);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.key == key; });
    return it == running_.end() ? nullptr : it->animation;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : running_) keys.push_back(r.key);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.key == key; });
    if (it == running_.end()) return;
    std::shared_ptr<Animation> animation = it->animation;
    // An entry whose stop task already ran is removed without a second stop message.
    const bool finished = it->stopTask == 0;
    base::RunLoop::main().cancel(it->stopTask);
    running_.erase(it);
    if (!finished) tellStopped(animation, false);
}

// Each pass removes the front entry, so every unfinished animation gets its didStop with false.
void Layer::removeAllAnimations() {
    while (!running_.empty()) removeAnimationForKey(running_.front().key);
}

namespace {

// Falls back to the model value when the animation gives no value or a value that is not a number.
double number(const std::optional<AnimationValue>& value, double model) {
    if (!value) return model;
    if (const double* d = std::get_if<double>(&*value)) return *d;
    return model;
}

gfx::Point point(const std::optional<AnimationValue>& value, gfx::Point model) {
    if (!value) return model;
    if (const gfx::Point* p = std::get_if<gfx::Point>(&*value)) return *p;
    return model;
}

}  // namespace

// Later entries overwrite a value set by earlier ones on the same key path, while fades multiply.
// A tween with no fromValue, a toValue of 1, a model of 0.5 and p 0.4 gives 0.5 + 0.5 × 0.4 = 0.7.
// A fade-out at p 0.25 leaves fade 0.75.
Layer::Presentation Layer::presentation(base::Millis now) const {
    Presentation out;
    for (const Running& r : running_) {
        bool active = false;
        const double p = r.animation->progressAt(now - r.start, &active);
        if (!active) continue;
        if (auto* basic = dynamic_cast<const BasicAnimation*>(r.animation.get())) {
            const std::string& path = basic->keyPath();
            const gfx::AffineTransform m = view_.transform();
            auto tween = [&](double model) {
                const double from = number(basic->fromValue(), model);
                const double to = number(basic->toValue(), model);
                return from + (to - from) * p;
            };
            if (path == "transform.translation.y") {
                out.translationY = tween(m.ty);
            } else if (path == "transform.translation.x") {
                out.translationX = tween(m.tx);
            } else if (path == "transform.scale") {
                // The model scale is read from the transform's `a` entry.
                out.scale = tween(m.a);
            } else if (path == "transform.rotation" || path == "transform.rotation.z") {
                // Rotation starts from 0 as its model value rather than from the view's transform.
                out.rotation = tween(0);
            } else if (path == "opacity") {
                out.opacity = tween(view_.alpha());
            } else if (path == "position.x") {
                out.positionX = tween(view_.center().x);
            } else if (path == "position.y") {
                out.positionY = tween(view_.center().y);
            } else if (path == "position") {
                const gfx::Point from = point(basic->fromValue(), view_.center());
                const gfx::Point to = point(basic->toValue(), view_.center());
                out.positionX = from.x + (to.x - from.x) * p;
                out.positionY = from.y + (to.y - from.y) * p;
            }
        } else if (r.fadeOut) {
            out.showHidden = true;
            out.fade *= 1 - p;
        } else if (r.fadeIn) {
            out.fade *= p;
        }
    }
    return out;
}

}  // namespace ui
