#pragma once

#include <string>

#include "ui/Animation.h"

namespace ui {

// A transition animation on a layer. The fade kind cross-fades a change of the view's
// hidden state made in the same turn of the run loop as adding the transition (hide and
// then add a fade: the view fades out over the duration). Other kinds show the new state.
class Transition : public Animation {
public:
    enum class Type { Fade, Push, MoveIn, Reveal };

    static std::shared_ptr<Transition> animation() { return std::make_shared<Transition>(); }

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    const std::string& subtype() const { return subtype_; }
    void setSubtype(const std::string& subtype) { subtype_ = subtype; }

private:
    Type type_ = Type::Fade;
    std::string subtype_;
};

}  // namespace ui
