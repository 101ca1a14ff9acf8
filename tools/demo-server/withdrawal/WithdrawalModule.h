#pragma once

#include <cstdint>

#include "DemoModule.h"

namespace demo {

// The withdrawal tab's calls: "biz_withdrawal" (the shop's balance, bound card and
// withdrawal history in pages; the withdrawal form's data and the withdrawal itself; the
// binding form's data and the binding) and "sms" (a text-message code to the shop's
// phone). Money is kept in integer cents. A withdrawal or a binding is confirmed by the
// account's login password or by the latest unexpired code sent to the shop's phone,
// which the --sms flag chooses. Its queries are in WithdrawalStore and SmsStore.
class WithdrawalModule : public DemoModule {
public:
    std::string_view name() const override { return "withdrawal"; }
    std::vector<std::string_view> schemaSteps() const override;
    void seed(SQLite::Database& db, const DemoSeed& seed) const override;
    void addRoutes(DemoRouter& router) override;
};

// The sample data of the withdrawal module (README.md lists it).
namespace sample {
// A second shop, with its own account, a balance, no card and no withdrawals yet.
inline constexpr std::int64_t kNewShop = 2;
inline constexpr const char* kNewShopAccount = "demo2";
}  // namespace sample

}  // namespace demo
