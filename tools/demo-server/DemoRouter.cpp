/*
 * Keeps routes in a map keyed by the (ctl, act) pair. `add` replaces any earlier route for the
 * same pair, and `find` returns null for a pair never added.
 */
#include "DemoRouter.h"

namespace demo {

void DemoRouter::add(const std::string& ctl, const std::string& act, Access access, DemoHandler handler) {
    routes_[{ctl, act}] = Route{access, std::move(handler)};
}

const DemoRouter::Route* DemoRouter::find(const std::string& ctl, const std::string& act) const {
    const auto it = routes_.find({ctl, act});
    return it == routes_.end() ? nullptr : &it->second;
}

}  // namespace demo
