#include "CouponModule.h"

#include <string>

#include "CouponStore.h"
#include "DemoReply.h"
#include "DemoTime.h"

namespace demo {

namespace {

struct Kind {
    const char* offerKind;  // in the shop's offers
    const char* header;     // the reply's header object
    const char* countKey;   // its count
    const char* rowsKey;    // the redemption rows
    const char* idKey;      // the redemption request's offer id
    const char* unknown;    // the refusal of an offer the shop has not
};
constexpr Kind kCoupon{"youhui", "youhui", "use_count", "youhuis", "youhui_id", "优惠劵不存在"};
constexpr Kind kDeal{"deal", "deal_info", "buy_count", "deals", "deal_id", "团购不存在"};

std::string endText(const CouponStore::Offer& o) {
    return o.endsAt ? localTime(*o.endsAt).substr(0, 10) : std::string();
}

nlohmann::json header(const Kind& kind, const CouponStore::Offer& o) {
    const std::int64_t count = &kind == &kDeal ? o.bought : o.used;
    return {{"name", o.name}, {kind.countKey, std::to_string(count)}, {"f_end_time", endText(o)}};
}

// The shop's offer of the kind that the request names under `key`, or the refusal.
std::optional<CouponStore::Offer> offerOrRefuse(DemoContext& context, nlohmann::json& reply, const Kind& kind,
                                                const char* key) {
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return std::nullopt;
    const auto id = context.request.number(key);
    auto offer = id ? CouponStore(context.db).offer(*shop, kind.offerKind, *id) : std::nullopt;
    if (!offer) refuse(reply, kind.unknown);
    return offer;
}

void couponList(DemoContext& context, nlohmann::json& reply) {
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return;
    reply["is_auth"] = 1;
    putPage(context, reply, CouponStore(context.db).coupons(*shop), [&](const CouponStore::Offer& c) {
        return nlohmann::json{{"id", std::to_string(c.id)},
                              {"name", c.name},
                              {"f_end_time", endText(c)},
                              {"user_count", std::to_string(c.claimed)},
                              {"use_count", std::to_string(c.used)},
                              {"icon", context.imageUrl(c.icon.empty() ? "coupon.jpg" : c.icon)}};
    });
}

// The stores of the offer `data_id` with the uses at each. Both keys of a row carry the
// store's id: the coupon screens read it from `location_id`, the deal screens from `id`.
void stores(DemoContext& context, nlohmann::json& reply, const Kind& kind) {
    reply["is_auth"] = 1;
    const auto offer = offerOrRefuse(context, reply, kind, "data_id");
    if (!offer) return;
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& s : CouponStore(context.db).stores(offer->id)) {
        rows.push_back({{"id", std::to_string(s.id)},
                        {"location_id", std::to_string(s.id)},
                        {"name", s.name},
                        {"use_count", std::to_string(s.used)}});
    }
    reply["status"] = 1;
    reply[kind.header] = header(kind, *offer);
    reply["locations"] = std::move(rows);
}

// The uses of the offer at the store `location_id`, newest first.
void redemptions(DemoContext& context, nlohmann::json& reply, const Kind& kind) {
    reply["is_auth"] = 1;
    const auto offer = offerOrRefuse(context, reply, kind, kind.idKey);
    if (!offer) return;
    const auto location = context.request.number("location_id");
    CouponStore store(context.db);
    if (!location || !ShopStore(context.db).offerValidAt(offer->id, *location))
        return refuse(reply, "门店不存在");
    const std::int64_t number = askedPage(context);
    const std::int64_t count = store.redemptionCount(offer->id, *location);
    nlohmann::json rows = nlohmann::json::array();
    if (pageHasRows(number, count)) {
        for (const auto& r : store.redemptions(offer->id, *location, number, kPageSize)) {
            nlohmann::json row = {
                {"youhui_sn", r.code}, {"f_confirm_time", localTime(r.usedAt)}, {"user_name", r.customer}};
            // A group-buy password is its own serial; a coupon's printed serial goes in `sn`
            // (which may be empty), and a coupon without one leaves `sn` out.
            if (&kind == &kDeal) {
                row["sn"] = r.code;
            } else if (r.serial) {
                row["sn"] = *r.serial;
            }
            rows.push_back(std::move(row));
        }
    }
    reply["status"] = 1;
    reply[kind.header] = header(kind, *offer);
    reply["page"] = pageCounters(number, count);
    reply[kind.rowsKey] = std::move(rows);
}

}  // namespace

void CouponModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    router.add("biz_youhuio", "", Access::SignedIn, couponList);
    router.add("biz_youhuio", "locations", Access::SignedIn,
               [](DemoContext& c, nlohmann::json& r) { stores(c, r, kCoupon); });
    router.add("biz_youhuio", "youhuis", Access::SignedIn,
               [](DemoContext& c, nlohmann::json& r) { redemptions(c, r, kCoupon); });
    router.add("biz_dealo", "locations", Access::SignedIn,
               [](DemoContext& c, nlohmann::json& r) { stores(c, r, kDeal); });
    router.add("biz_dealo", "deals", Access::SignedIn,
               [](DemoContext& c, nlohmann::json& r) { redemptions(c, r, kDeal); });
}

}  // namespace demo
