#pragma once

#include <cstdint>

#include "DemoModule.h"

namespace demo {

// The management tab's calls: "biz_dealo" (the shop's group-buy deals with their sales,
// confirmed and refunded counts) and "biz_goodso" (the shop's goods; their orders, all or
// those of one goods, with their states; an order's shipping form; the shipment). A
// deal's confirmed count is the uses of its coupons that the verification calls record.
// A shipment records the express company, waybill, memo, store and items, and marks the
// order shipped: the order list and the order's form say so afterwards, and the order
// cannot be shipped again. Its queries are in ManageStore.
class ManageModule : public DemoModule {
public:
    std::string_view name() const override { return "manage"; }
    std::vector<std::string_view> schemaSteps() const override;
    void seed(SQLite::Database& db, const DemoSeed& seed) const override;
    void addRoutes(DemoRouter& router) override;
};

// The sample data of the management module (README.md lists it).
namespace sample {
inline constexpr std::int64_t kNougat = 301;    // 手工牛轧糖礼盒: 25 orders in every state
inline constexpr std::int64_t kRiceWine = 302;  // 桂花酒酿: 3 orders
inline constexpr std::int64_t kLongjing = 303;  // 龙井茶礼盒: no orders
inline constexpr std::int64_t kShipOrder =
    401;  // the newest order, unshipped, two items of 301 and a gift bag
// The days a shipped order has for receipt before it counts as overdue.
inline constexpr std::int64_t kDeliveryExpireDays = 7;
}  // namespace sample

}  // namespace demo
