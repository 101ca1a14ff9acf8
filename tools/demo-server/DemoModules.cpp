/*
 * Lists every module of the demo server as owned objects, in the order their tables are made and
 * seeded.
 */
#include "DemoModules.h"

#include "account/AccountModule.h"
#include "coupon/CouponModule.h"
#include "event/EventModule.h"
#include "manage/ManageModule.h"
#include "reviews/ReviewModule.h"
#include "shop/ShopModule.h"
#include "verify/VerifyModule.h"
#include "withdrawal/WithdrawalModule.h"

namespace demo {

std::vector<std::unique_ptr<DemoModule>> demoModules() {
    std::vector<std::unique_ptr<DemoModule>> modules;
    // Order matters: a module may refer only to tables of modules pushed before it, so the shop
    // comes first and a new module goes after those it depends on.
    modules.push_back(std::make_unique<ShopModule>());
    modules.push_back(std::make_unique<AccountModule>());
    modules.push_back(std::make_unique<VerifyModule>());
    modules.push_back(std::make_unique<ManageModule>());
    modules.push_back(std::make_unique<CouponModule>());
    modules.push_back(std::make_unique<EventModule>());
    modules.push_back(std::make_unique<WithdrawalModule>());
    modules.push_back(std::make_unique<ReviewModule>());
    return modules;
}

}  // namespace demo
