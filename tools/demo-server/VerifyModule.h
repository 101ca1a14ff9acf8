#pragma once

#include "DemoRouter.h"

namespace demo {

// The verification tab's calls, one module per kind of code: "biz_dealv" (group-buy
// coupon passwords, several uses each), "biz_youhuiv" (discount-coupon serials) and
// "biz_eventv" (event sign-up serials), one use each. Each module answers its store
// list (no act), a check and a use.
class VerifyModule {
public:
    static void addRoutes(DemoRouter& router);
};

}  // namespace demo
