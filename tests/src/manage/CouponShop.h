#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {
class FakeServer;
struct Request;
}  // namespace support

// The fake server's discount coupons and the stores and redemptions of coupons and deals,
// answered as the platform's server does, in pages of ten. A store row names its store in
// `location_id` for a coupon and in `id` for a deal; the other key holds another number,
// so a screen that reads the wrong one asks for a store that has no redemptions.
// Scripted one-time answers (server.replyOnce) still take precedence.
class CouponShop {
public:
    static constexpr const char* kCoupon = "4";                  // 满100减20优惠劵
    static constexpr const char* kBigDeal = "9007199254740993";  // beyond a double's exact range
    static constexpr const char* kStore = "101";
    static constexpr int kRedemptions = 13;  // of each item at store 101: two pages

    // 12 coupons; each coupon and deal valid at stores 101 and 102.
    CouponShop();

    void install(support::FakeServer& server);

    static nlohmann::json couponRow(const std::string& id, const std::string& name);
    // A redemption row: `sn` as given, or left out when null.
    static nlohmann::json redemption(const std::string& serial, const nlohmann::json& sn);

private:
    nlohmann::json answer(const std::string& ctl, const std::string& act,
                          const support::Request& request) const;

    mutable std::mutex mutex_;
    std::vector<nlohmann::json> coupons_;
};
