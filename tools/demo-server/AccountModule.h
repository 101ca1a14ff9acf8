#pragma once

#include "DemoRouter.h"

namespace demo {

// The shell's calls: the upgrade check ("biz_version"), sign-in and sign-out
// ("biz_user" dologin / loginout) and the shop telephone ("biz_more").
class AccountModule {
public:
    static void addRoutes(DemoRouter& router);
};

}  // namespace demo
