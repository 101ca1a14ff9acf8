#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "ui/Object.h"

namespace ui {

// The sender as the type an action takes: T* (dynamic_cast, null when it is no T) or
// std::shared_ptr<T> (null when it is no T or not owned by a shared_ptr).
template <class Arg>
Arg castSender(Object* sender) {
    using Plain = std::remove_cvref_t<Arg>;
    if constexpr (std::is_pointer_v<Plain>) {
        return dynamic_cast<Plain>(sender);
    } else {
        using Element = typename Plain::element_type;
        if (!sender) return nullptr;
        return std::dynamic_pointer_cast<Element>(sender->weak_from_this().lock());
    }
}

// One target-action pair: a member function of a target kept by a weak reference (nothing is
// sent once the target is gone), or a plain function. Member functions take nothing or the
// sender (as T* or std::shared_ptr<T>).
class TargetAction {
public:
    using Handler = std::function<void(Object* sender)>;

    template <class Target, class Arg>
    static TargetAction member(Target* target, void (Target::*action)(Arg)) {
        TargetAction pair;
        pair.bindTarget(target);
        pair.actionId_ = actionIdentity(action);
        pair.call_ = [action](Object* self, Object* sender) {
            (static_cast<Target*>(self)->*action)(castSender<Arg>(sender));
        };
        pair.self_ = static_cast<Object*>(target);
        return pair;
    }
    template <class Target>
    static TargetAction member(Target* target, void (Target::*action)()) {
        TargetAction pair;
        pair.bindTarget(target);
        pair.actionId_ = actionIdentity(action);
        pair.call_ = [action](Object* self, Object*) { (static_cast<Target*>(self)->*action)(); };
        pair.self_ = static_cast<Object*>(target);
        return pair;
    }
    // A function; `owner` (optional) ties it to an object: it stops when that object is gone
    // and removeTarget(owner) removes it.
    static TargetAction function(Handler handler, Object* owner = nullptr);

    // Sends the action; false (and nothing sent) when the target is gone.
    bool invoke(Object* sender) const;
    bool isTarget(const Object* target) const { return target && self_ == target; }
    bool sameAs(const TargetAction& other) const {
        return self_ == other.self_ && !actionId_.empty() && actionId_ == other.actionId_;
    }
    bool hasTarget() const { return hasTarget_; }

private:
    template <class F>
    static std::string actionIdentity(F action) {
        return std::string(reinterpret_cast<const char*>(&action), sizeof(action));
    }
    void bindTarget(Object* target);

    std::weak_ptr<Object> target_;
    bool hasTarget_ = false;
    Object* self_ = nullptr;  // identity only; used while target_ is locked
    std::string actionId_;
    std::function<void(Object* self, Object* sender)> call_;
    Handler handler_;
};

}  // namespace ui
