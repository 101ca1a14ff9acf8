/*
 * CouponShop is the fake server's answerer for coupon and deal requests. install registers answer
 * for the list, "locations" and redemption acts of "biz_youhuio", and for "locations" and "deals"
 * of "biz_dealo". answer picks the header by module. It returns a page of the coupons built by the
 * constructor, two store rows, or a page of redemptions. The mutex serialises answers that read
 * the shared list.
 */
#include "CouponShop.h"

#include "support/FakeServer.h"
#include "support/ShopPages.h"

namespace {

using nlohmann::json;

}  // namespace

// The fixed end date, user count and use count are the values the list tests expect on every
// coupon row.
json CouponShop::couponRow(const std::string& id, const std::string& name) {
    return {{"id", id},
            {"name", name},
            {"f_end_time", "2015-12-31"},
            {"user_count", "120"},
            {"use_count", "45"},
            {"icon", "http://127.0.0.1:1/c.png"}};
}

json CouponShop::redemption(const std::string& serial, const json& sn) {
    json row = {{"youhui_sn", serial}, {"f_confirm_time", "2015-03-02 12:00"}, {"user_name", "李娜"}};
    // Only null is left out; "" and numbers are stored as given, so tests can check each serial
    // fallback.
    if (!sn.is_null()) row["sn"] = sn;
    return row;
}

// kCoupon comes first, then ids 502 to 512: 12 coupons, which is one page of ten plus one of two.
CouponShop::CouponShop() {
    coupons_.push_back(couponRow(kCoupon, "满100减20优惠劵"));
    for (int i = 2; i <= 12; ++i)
        coupons_.push_back(couponRow(std::to_string(500 + i), "优惠劵" + std::to_string(i)));
}

void CouponShop::install(support::FakeServer& server) {
    // The lambda keeps `this`, so the shop must outlive the server's use of it.
    const auto answerer = [this](auto& ctl, auto& act, auto& r) { return answer(ctl, act, r); };
    server.replyAsShop("biz_youhuio", {"", "locations", "youhuis"}, answerer);
    server.replyAsShop("biz_dealo", {"locations", "deals"}, answerer);
}

json CouponShop::answer(const std::string& ctl, const std::string& act,
                        const support::Request& request) const {
    std::lock_guard lock(mutex_);
    const bool deal = ctl == "biz_dealo";
    const char* headerKey = deal ? "deal_info" : "youhui";
    const json header =
        deal ? json{{"name", "双人超值套餐"}, {"buy_count", "128"}, {"f_end_time", "2015-11-30"}}
             : json{{"name", "满100减20优惠劵"}, {"use_count", "45"}, {"f_end_time", "2015-12-31"}};
    if (act.empty()) return support::pageReply(coupons_, support::requestedPage(request));
    if (act == "locations") {
        // The store's id in the key the mode reads; another number in the other key.
        const auto store = [&](const char* id, const char* other, const char* name, const char* count) {
            return deal ? json{{"id", id}, {"location_id", other}, {"name", name}, {"use_count", count}}
                        : json{{"id", other}, {"location_id", id}, {"name", name}, {"use_count", count}};
        };
        return {{headerKey, header},
                {"locations", json::array({store(kStore, "9101", "巷口小馆（总店）", "13"),
                                           store("102", "9102", "巷口小馆（人民路店）", "0")})}};
    }
    // The redemptions, at store 101 only.
    std::vector<json> rows;
    // Any other store, such as 102 or a mistaken 9101, gets an empty page.
    if (request.param("location_id") == kStore) {
        for (int i = 1; i <= kRedemptions; ++i) {
            const std::string serial = "YH" + std::to_string(1000 + i);
            // In coupon mode sn cycles by i % 3: i = 1 gives "", i = 2 leaves it out (null), and i
            // = 3 gives "PYH1003".
            rows.push_back(deal ? redemption(serial, "SN" + std::to_string(1000 + i))
                                : redemption(serial, i % 3 == 0   ? json("P" + serial)
                                                     : i % 3 == 1 ? json("")
                                                                  : json()));
        }
    }
    json reply = support::pageReply(rows, support::requestedPage(request), deal ? "deals" : "youhuis");
    // The header is added after paging, so every redemption page carries it.
    reply[headerKey] = header;
    return reply;
}
