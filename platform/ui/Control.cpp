/*
 * Holds a list of target-action entries, each with an event mask, and fires those whose mask meets
 * the sent events. The touch handlers drive tracking: they set highlighting from whether the first
 * touch lies within the bounds grown by 70 points, and send the matching control events. Enabled,
 * selected and highlighted combine into state(), and each change calls stateDidChange for
 * subclasses.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

// A duplicate is recognised only when the mask matches exactly; the same pair with an overlapping
// mask gets a second entry and fires twice for shared events.
void Control::addTarget(const TargetAction& action, ControlEvent events) {
    for (const Entry& e : entries_) {
        // The same pair for the same events is added once, as the platform does.
        if (e.action.sameAs(action) && static_cast<unsigned>(e.events) == static_cast<unsigned>(events)) return;
    }
    entries_.push_back({action, events});
}

void Control::addAction(std::function<void(Control&)> action, ControlEvent events, Object* owner) {
    Control* self = this;
    entries_.push_back({TargetAction::function(
                            [self, action = std::move(action)](Object*) {
                                if (action) action(*self);
                            },
                            owner),
                        events});
}

// A null target matches every entry. Only the given event bits are cleared; for example, removing
// TouchDown from TouchDown|TouchUpInside leaves the entry with TouchUpInside, and an entry left
// with no bits is erased.
void Control::removeTarget(const Object* target, ControlEvent events) {
    const unsigned mask = static_cast<unsigned>(events);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!target || it->action.isTarget(target)) {
            const unsigned left = static_cast<unsigned>(it->events) & ~mask;
            if (left == 0) {
                it = entries_.erase(it);
                continue;
            }
            it->events = static_cast<ControlEvent>(left);
        }
        ++it;
    }
}

// A disabled control sends nothing. The strong reference keeps the control alive while handlers
// run, and iterating a copy lets a handler add or remove entries; entries removed mid-send still
// fire in this pass.
void Control::sendActionsForControlEvents(ControlEvent events) {
    if (!enabled_) return;
    std::shared_ptr<View> keep = sharedView();
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
        if (intersects(e.events, events)) e.action.invoke(this);
    }
}

bool Control::hasActionsFor(ControlEvent events) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return intersects(e.events, events); });
}

// Disabling ends any touch in progress and drops the highlight, so a later touchesEnded sends
// nothing.
void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        tracking_ = false;
        if (highlighted_) setHighlighted(false);
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const {
    unsigned s = 0;
    if (highlighted_) s |= static_cast<unsigned>(ControlState::Highlighted);
    if (!enabled_) s |= static_cast<unsigned>(ControlState::Disabled);
    if (selected_) s |= static_cast<unsigned>(ControlState::Selected);
    return static_cast<ControlState>(s);
}

// For example, on a button 44 wide a touch at x 100 still counts as inside, since the range
// reaches 114.
bool Control::insideForTracking(gfx::Point point) const { return bounds().insetBy(-70, -70).contains(point); }

void Control::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    // A tap count above one adds TouchDownRepeat to TouchDown in the same send.
    sendActionsForControlEvents(touches.front()->tapCount() > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                                                                : ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches) {
    if (!tracking_ || touches.empty()) return;
    const bool inside = insideForTracking(touches.front()->locationInView(this));
    const bool was = touchInside_;
    touchInside_ = inside;
    // Enter and exit are sent only when the inside state flips; drag inside or outside is sent on
    // every move.
    setHighlighted(inside);
    if (inside != was) sendActionsForControlEvents(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    sendActionsForControlEvents(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches) {
    if (!tracking_ || touches.empty()) return;
    std::shared_ptr<View> keep = sharedView();
    tracking_ = false;
    const bool inside = insideForTracking(touches.front()->locationInView(this));
    touchInside_ = false;
    // The highlight is cleared before the touch-up events, so handlers see the control in its
    // unhighlighted state.
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& /*touches*/) {
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace ui
