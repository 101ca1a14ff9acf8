#pragma once

#include "DemoModule.h"

namespace demo {

// The verification tab's calls, one module per kind of code: "biz_dealv" (group-buy
// coupon passwords, several uses each), "biz_youhuiv" (discount-coupon serials) and
// "biz_eventv" (event sign-up serials), one use each. Each module answers its store
// list (no act), a check and a use. The codes and their uses are the shop's
// (ShopModule); this module has no tables of its own. Its queries are in VerifyStore.
class VerifyModule : public DemoModule {
public:
    std::string_view name() const override { return "verify"; }
    void addRoutes(DemoRouter& router) override;
};

}  // namespace demo
