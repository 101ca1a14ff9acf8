#pragma once

#include <functional>
#include <vector>

#include "ui/ControlEvent.h"
#include "ui/TargetAction.h"
#include "ui/View.h"

namespace ui {

// A view that sends actions to targets for events. Targets are kept weakly. A disabled
// control takes no touches and sends nothing. Touches are tracked as on the phone: the
// control is highlighted while the finger is down inside it (with 70 points of slack
// around it), and lifting the finger sends TouchUpInside or TouchUpOutside.
class Control : public View {
public:
    Control() = default;
    explicit Control(const gfx::Rect& frame) : View(frame) {}

    // `action` is a member function of the target, taking nothing or the sender (as T* or
    // std::shared_ptr<T>): button->addTarget(this, &Screen::btnClick, ControlEvent::TouchUpInside).
    template <class Target, class Arg>
    void addTarget(Target* target, void (Target::*action)(Arg), ControlEvent events) {
        addTarget(TargetAction::member(target, action), events);
    }
    template <class Target>
    void addTarget(Target* target, void (Target::*action)(), ControlEvent events) {
        addTarget(TargetAction::member(target, action), events);
    }
    void addTarget(const TargetAction& action, ControlEvent events);
    // A plain function; `owner` (optional) is the object it belongs to (see TargetAction).
    void addAction(std::function<void(Control&)> action, ControlEvent events, Object* owner = nullptr);
    // Removes the target's actions for these events (every target's when `target` is null).
    void removeTarget(const Object* target, ControlEvent events = ControlEvent::AllEvents);
    // Sends the actions registered for any of `events` (nothing while disabled).
    void sendActionsForControlEvents(ControlEvent events);
    bool hasActionsFor(ControlEvent events) const;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { hAlign_ = a; setNeedsLayout(); }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { vAlign_ = a; setNeedsLayout(); }

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

protected:
    bool acceptsTouches() const override { return enabled_; }
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    // Whether a point (own coordinates) counts as inside while tracking.
    bool insideForTracking(gfx::Point point) const;

private:
    struct Entry {
        TargetAction action;
        ControlEvent events;
    };
    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
