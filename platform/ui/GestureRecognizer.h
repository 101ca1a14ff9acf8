#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "ui/Object.h"
#include "ui/TargetAction.h"
#include "ui/Touch.h"

namespace ui {

class View;

// Recognises a gesture in the touches meant for its view. While a recognizer is attached
// and enabled, the touches on its view go to it first; when it recognises its gesture the
// view's own touches are cancelled (cancelsTouchesInView). A recognizer without any action
// still takes those touches. Controls keep their own taps against recognizers of their
// superviews.
class GestureRecognizer : public Object {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

    GestureRecognizer() = default;

    template <class Target, class Arg>
    void addTarget(Target* target, void (Target::*action)(Arg)) {
        actions_.push_back(TargetAction::member(target, action));
    }
    template <class Target>
    void addTarget(Target* target, void (Target::*action)()) {
        actions_.push_back(TargetAction::member(target, action));
    }
    void addAction(std::function<void(GestureRecognizer&)> action);
    void removeTarget(const Object* target);

    State state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
    // Where the gesture is (its first touch), in the coordinates of `view`.
    gfx::Point locationInView(const View* view) const;

    // Driven by the window.
    virtual void touchesBegan(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesEnded(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);
    // Back to Possible once the touches of a gesture are over.
    virtual void reset();
    bool hasRecognized() const { return recognized_; }

    void attach(View* view) { view_ = view; }

protected:
    // Began and Changed and Ended send the actions; Ended, Began mark it recognised.
    void setState(State state);
    std::shared_ptr<Touch> touch_;

private:
    View* view_ = nullptr;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool recognized_ = false;
    std::vector<TargetAction> actions_;
};

}  // namespace ui
