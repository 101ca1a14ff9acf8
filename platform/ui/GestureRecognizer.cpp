/*
 * Holds a recognizer's actions and moves it through its states. Subclasses call setState as
 * touches arrive: the first Began or Ended of a gesture tells the window once, and Began, Changed
 * and Ended each send every action. reset goes back to Possible and forgets the touch, and
 * disabling calls it.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>

#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

void GestureRecognizer::addAction(std::function<void(GestureRecognizer&)> action) {
    GestureRecognizer* self = this;
    // The action receives the recognizer itself, captured as a raw pointer, not the Object the
    // TargetAction is invoked with.
    actions_.push_back(TargetAction::function([self, action = std::move(action)](Object*) {
        if (action) action(*self);
    }));
}

void GestureRecognizer::removeTarget(const Object* target) {
    // A null target clears every action.
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [&](const TargetAction& a) { return !target || a.isTarget(target); }),
                   actions_.end());
}

void GestureRecognizer::setEnabled(bool on) {
    enabled_ = on;
    if (!on) reset();
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    if (!touch_) return {};
    return touch_->locationInView(view);
}

void GestureRecognizer::setState(State state) {
    state_ = state;
    if (state == State::Began || state == State::Ended) {
        const bool first = !recognized_;
        recognized_ = true;
        if (first && view_) {
            if (Window* w = view_->window()) w->recognizerDidRecognize(*this);
        }
    }
    if (state == State::Began || state == State::Changed || state == State::Ended) {
        // Iterating over a copy lets an action change the list mid-loop, and the lock keeps the
        // recognizer alive meanwhile if a shared_ptr owns it.
        std::shared_ptr<Object> keep = weak_from_this().lock();
        for (const TargetAction& a : std::vector<TargetAction>(actions_)) a.invoke(this);
    }
}

void GestureRecognizer::touchesBegan(const TouchSet& touches) {
    // Only the first touch of the set is kept; locationInView reads it.
    if (!touches.empty()) touch_ = touches.front();
}
void GestureRecognizer::touchesMoved(const TouchSet& /*touches*/) {}
void GestureRecognizer::touchesEnded(const TouchSet& /*touches*/) {}
void GestureRecognizer::touchesCancelled(const TouchSet& /*touches*/) {
    if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
}

void GestureRecognizer::reset() {
    state_ = State::Possible;
    recognized_ = false;
    touch_.reset();
}

}  // namespace ui
