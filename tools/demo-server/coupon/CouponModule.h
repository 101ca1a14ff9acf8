#pragma once

#include <cstdint>

#include "DemoModule.h"

namespace demo {

// The coupons' calls: "biz_youhuio" (the shop's discount coupons with how many were
// claimed and used; a coupon's stores with the uses at each; the uses at one store as
// redemptions) and the same two of "biz_dealo" for a group-buy deal ("locations",
// "deals"). Every count and redemption is a use that the verification calls record, so
// a coupon used at a store shows there at once. Its queries are in CouponStore.
class CouponModule : public DemoModule {
public:
    std::string_view name() const override { return "coupon"; }
    std::vector<std::string_view> schemaSteps() const override;
    void seed(SQLite::Database& db, const DemoSeed& seed) const override;
    void addRoutes(DemoRouter& router) override;
};

// The sample data of the coupon module (README.md lists it).
namespace sample {
// The first of the nine further coupons, numbered on from here.
inline constexpr std::int64_t kFirstMoreCoupon = 501;
}  // namespace sample

}  // namespace demo
