#pragma once

#include <cstdint>

#include "DemoModule.h"

namespace demo {

// The shared shop every module builds on: the shop (supplier) and its settings, its
// merchant accounts, its stores, the customers, and the offers (group-buy deals, discount
// coupons, events) with their codes and every use of a code. A use recorded by the
// verification calls is the same row that the management lists count. No calls of its
// own; its queries are in ShopStore.
class ShopModule : public DemoModule {
public:
    std::string_view name() const override { return "shop"; }
    std::vector<std::string_view> schemaSteps() const override;
    void seed(SQLite::Database& db, const DemoSeed& seed) const override;
};

// The ids of the sample shop, for the sample data of other modules (README.md lists the
// codes). Fixed, so that a module's sample data can refer to them.
namespace sample {
inline constexpr std::int64_t kShop = 1;
inline constexpr std::int64_t kMainStore = 101;      // 巷口小馆（总店）
inline constexpr std::int64_t kRenminStore = 102;    // 巷口小馆（人民路店）
inline constexpr std::int64_t kBinjiangStore = 103;  // 巷口小馆（滨江店）
// Group-buy deals.
inline constexpr std::int64_t kDinnerDeal = 1;  // 双人超值套餐, all stores
inline constexpr std::int64_t kPartyDeal = 2;   // 四人欢聚套餐, 101 and 102
inline constexpr std::int64_t kTeaDeal = 3;     // 滨江店下午茶, 103
// Discount coupons.
inline constexpr std::int64_t kCashCoupon = 4;    // 满100减20优惠劵, all stores
inline constexpr std::int64_t kRenminCoupon = 5;  // 人民路店8折优惠劵, 102
// Events.
inline constexpr std::int64_t kBakingEvent = 6;   // 周末亲子烘焙课, 101
inline constexpr std::int64_t kTastingEvent = 7;  // 滨江店开业品鉴会, 103
}  // namespace sample

}  // namespace demo
