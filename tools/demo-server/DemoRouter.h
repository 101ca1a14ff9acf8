#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "DemoContext.h"

namespace demo {

// A handler fills the reply object; the service has already put the echoed `ctl` and
// `act` and `biz_user_status` in it. A handler sets `status` and `info` itself.
using DemoHandler = std::function<void(DemoContext& context, nlohmann::json& reply)>;

// Maps a request's (ctl, act) to its handler. An empty act is the module's main data.
// Each module of the platform adds its calls in one place (see AccountModule).
class DemoRouter {
public:
    enum class Access { Anyone, SignedIn };
    struct Route {
        Access access = Access::SignedIn;
        DemoHandler handler;
    };

    void add(const std::string& ctl, const std::string& act, Access access, DemoHandler handler);
    const Route* find(const std::string& ctl, const std::string& act) const;

private:
    std::map<std::pair<std::string, std::string>, Route> routes_;
};

}  // namespace demo
