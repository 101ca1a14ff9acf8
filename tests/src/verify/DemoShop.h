#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {
class FakeServer;
struct Request;
}  // namespace support

// The demo content of the fake server for the verification tab, answered as the platform's
// server does: the stores of each module, group-buy coupons with their uses left, discount
// coupon serials and event sign-ups, each usable once. Checks and uses are answered from
// this content and uses change it, so a story can check, use and check again. Every reply
// echoes ctl and act and says the account is signed in (biz_user_status 1).
//
// Scripted one-time answers (server.replyOnce) still take precedence for the odd reply a
// story needs.
class DemoShop {
public:
    struct Store {
        std::int64_t id = 0;
        std::string name;
    };

    static constexpr const char* kDeal = "biz_dealv";
    static constexpr const char* kYouhui = "biz_youhuiv";
    static constexpr const char* kEvent = "biz_eventv";

    // Stores (the same three in every module):
    //   101 巷口小馆（总店）, 102 巷口小馆（人民路店）, 103 巷口小馆（滨江店）
    // Group-buy coupon passwords and their uses left:
    //   123456789012: 3, 444455556666: 1, 777788889999: 0 (used up)
    // Discount-coupon serials: 222200000001 (unused), 222200000002 (used)
    // Event sign-up serials:   333300000001 (unused), 333300000002 (used)
    DemoShop();

    // Scripts the nine calls of the verification tab on `server`.
    void install(support::FakeServer& server);

    void setStores(const std::string& ctl, std::vector<Store> stores);
    int usesLeft(const std::string& password) const;
    bool isUsed(const std::string& ctl, const std::string& serial) const;

    static const std::vector<Store>& defaultStores();

private:
    nlohmann::json answer(const std::string& ctl, const std::string& act, const support::Request& request);
    nlohmann::json storeList(const std::string& ctl) const;
    // The refusal of a check or use, or empty when the code may be used at that store.
    std::string refusal(const std::string& ctl, const support::Request& request) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Store>> stores_;
    std::map<std::string, int> coupons_;                          // password -> uses left
    std::map<std::string, std::map<std::string, bool>> serials_;  // module -> serial -> used
};
