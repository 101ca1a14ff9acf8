/*
 * Builds and sends target-action pairs. bindTarget and function record the target through a weak
 * reference from weak_from_this, and invoke locks that reference before each call, so nothing is
 * sent once the target is gone.
 */
#include "ui/TargetAction.h"

#include "base/Log.h"

namespace ui {

void TargetAction::bindTarget(Object* target) {
    hasTarget_ = true;
    // hasTarget_ is already set, so with no target invoke always returns false.
    if (!target) {
        base::logError("ui: an action was added with no target; it will never be sent");
        return;
    }
    target_ = target->weak_from_this();
    // Expired here means the object isn't yet owned by a shared_ptr, as inside its constructor;
    // the action then never fires.
    if (target_.expired()) {
        base::logError("ui: the target of an action (" + target->className() +
                       ") is not owned by a shared_ptr yet; add targets after construction");
    }
}

TargetAction TargetAction::function(Handler handler, Object* owner) {
    TargetAction pair;
    pair.handler_ = std::move(handler);
    if (owner) {
        pair.hasTarget_ = true;
        pair.target_ = owner->weak_from_this();
        pair.self_ = owner;
    }
    return pair;
}

bool TargetAction::invoke(Object* sender) const {
    // Keeps the target alive for the whole call.
    std::shared_ptr<Object> alive;
    if (hasTarget_) {
        alive = target_.lock();
        if (!alive) return false;
    }
    if (call_) {
        call_(self_, sender);
    } else if (handler_) {
        handler_(sender);
    }
    return true;
}

}  // namespace ui
