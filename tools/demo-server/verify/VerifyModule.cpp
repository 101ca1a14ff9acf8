/*
 * Serves the verification calls for the three code kinds from a single table of per-kind request
 * keys and reply texts. For each kind, addKind registers three signed-in routes on the kind's ctl:
 * the store list (empty act), a check and a use. Check and use both go through resolve, which
 * validates the store, then the code text, the code itself, its uses left and the offer's stores,
 * in that order, and returns either a Target or a refusal text. A use then settles the count
 * (asked for deals, 1 otherwise) and calls VerifyStore::recordUse, which counts again inside a
 * write transaction before inserting.
 */
#include "VerifyModule.h"

#include <string>
#include <variant>

#include "DemoReply.h"
#include "DemoTime.h"
#include "VerifyStore.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// What differs between the three kinds of code: request keys and texts.
struct Kind {
    CodeKind kind;
    // The request's module key, such as "biz_dealv", under which addKind registers this kind's
    // routes.
    const char* ctl;
    const char* checkAct;
    const char* useAct;
    // Name of the request parameter that carries the code text.
    const char* codeKey;
    const char* unknown;    // no such code
    const char* usedUp;     // followed by the time of the last use
    const char* elsewhere;  // not valid at the chosen store
    const char* valid;      // a good check, after the offer's name
    const char* used;       // a good use
};

// The route lambdas keep a reference to these constants, so they have to live as long as the
// router does; as namespace-scope constants they do.
constexpr Kind kDeal{.kind = CodeKind::Deal,
                     .ctl = "biz_dealv",
                     .checkAct = "check_coupon",
                     .useAct = "use_coupon",
                     .codeKey = "coupon_pwd",
                     .unknown = "团购劵密码不存在",
                     .usedUp = "该团购劵已使用完，最后使用时间：",
                     .elsewhere = "该团购劵不能在本门店使用",
                     .valid = "：该团购劵还可使用",
                     .used = "验证成功"};
constexpr Kind kYouhui{.kind = CodeKind::Youhui,
                       .ctl = "biz_youhuiv",
                       .checkAct = "check_youhui",
                       .useAct = "use_youhui",
                       .codeKey = "youhui_sn",
                       .unknown = "优惠劵序列号不存在",
                       .usedUp = "该优惠劵已使用过，使用时间：",
                       .elsewhere = "该优惠劵不能在本门店使用",
                       .valid = "：该优惠劵可以使用",
                       .used = "验证成功，优惠劵已使用"};
constexpr Kind kEvent{.kind = CodeKind::Event,
                      .ctl = "biz_eventv",
                      .checkAct = "check_event",
                      .useAct = "use_event",
                      .codeKey = "event_sn",
                      .unknown = "活动报名序列号不存在",
                      .usedUp = "该活动报名已验证过，验证时间：",
                      .elsewhere = "该活动报名不能在本门店验证",
                      .valid = "：该活动报名可以验证",
                      .used = "验证成功，活动报名已验证"};

// A code the request names, found at one of the account's stores and still usable there.
struct Target {
    // A store id from the request that is known to belong to the signed-in account's shop.
    std::int64_t locationId = 0;
    VerifyStore::Code code;
};

// The store and code of a check or use, or the refusal to answer.
std::variant<Target, std::string> resolve(DemoContext& context, const Kind& kind) {
    const DemoRequest& request = context.request;
    // An absent or empty location_id gets its own text; a non-numeric one falls through to "门店不存在"
    // below.
    if (request.text("location_id").empty()) return std::string("请选择门店");
    const auto locationId = request.number("location_id");
    if (!locationId || !ShopStore(context.db).location(*context.accountId, *locationId))
        return std::string("门店不存在");
    const std::string text = request.text(kind.codeKey);
    if (text.empty()) return std::string("请输入验证密码");
    VerifyStore codes(context.db);
    // Searches only this kind within the account's shop, so a deal password entered in the coupon
    // tab is reported as unknown.
    const auto code = codes.findCode(*context.accountId, kind.kind, text);
    if (!code) return std::string(kind.unknown);
    // Checked before the store, so a used-up code gives the last-use time even at a store where it
    // is not valid.
    if (code->usesLeft < 1) return kind.usedUp + localTime(code->lastUsedAt);
    if (!ShopStore(context.db).offerValidAt(code->offerId, *locationId)) return std::string(kind.elsewhere);
    return Target{*locationId, *code};
}

void storeList(DemoContext& context, nlohmann::json& reply) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& location : ShopStore(context.db).locations(*context.accountId)) {
        list.push_back({{"id", location.id}, {"name", location.name}});
    }
    // Tells the client the account is signed in, alongside its stores ordered by id.
    reply["is_auth"] = 1;
    reply["location_list"] = std::move(list);
}

void check(const Kind& kind, DemoContext& context, nlohmann::json& reply) {
    auto resolved = resolve(context, kind);
    if (auto* refusal = std::get_if<std::string>(&resolved)) return refuse(reply, *refusal);
    const Target& target = std::get<Target>(resolved);
    reply["status"] = 1;
    // Only deals have several uses, so only they report the count left, both in the text and as
    // data.count.
    if (kind.kind == CodeKind::Deal) {
        reply["info"] = target.code.offerName + kind.valid + std::to_string(target.code.usesLeft) + "次";
        reply["data"] = {{"count", target.code.usesLeft}};
    } else {
        reply["info"] = target.code.offerName + kind.valid;
    }
}

void use(const Kind& kind, DemoContext& context, nlohmann::json& reply) {
    auto resolved = resolve(context, kind);
    if (auto* refusal = std::get_if<std::string>(&resolved)) return refuse(reply, *refusal);
    const Target& target = std::get<Target>(resolved);

    // Coupons and event sign-ups always take exactly one use.
    int count = 1;
    if (kind.kind == CodeKind::Deal) {
        const auto asked = context.request.number("coupon_use_count");
        if (!asked || *asked < 1) return refuse(reply, "使用次数不正确");
        // Example: with 1 use left and 2 asked, the reply refuses and names the 1 use still left.
        if (*asked > target.code.usesLeft) {
            return refuse(reply, "使用次数超过剩余次数，该团购劵还可使用" +
                                     std::to_string(target.code.usesLeft) + "次");
        }
        // Fits in int because it is at most usesLeft.
        count = static_cast<int>(*asked);
    }
    // A use recorded by another request after resolve counted makes recordUse return nullopt, and
    // the clerk is asked to check again.
    const auto left =
        VerifyStore(context.db).recordUse(target.code.id, target.locationId, count, context.now);
    if (!left) return refuse(reply, "剩余次数已变化，请重新验证");
    reply["status"] = 1;
    if (kind.kind == CodeKind::Deal) {
        // Example: 3 left and 2 asked gives "验证成功，本次使用2次，还可使用1次".
        reply["info"] = std::string(kind.used) + "，本次使用" + std::to_string(count) + "次，还可使用" +
                        std::to_string(*left) + "次";
    } else {
        reply["info"] = kind.used;
    }
}

void addKind(DemoRouter& router, const Kind& kind) {
    using Access = DemoRouter::Access;
    router.add(kind.ctl, "", Access::SignedIn, storeList);
    router.add(kind.ctl, kind.checkAct, Access::SignedIn,
               [&kind](DemoContext& context, nlohmann::json& reply) { check(kind, context, reply); });
    router.add(kind.ctl, kind.useAct, Access::SignedIn,
               [&kind](DemoContext& context, nlohmann::json& reply) { use(kind, context, reply); });
}

}  // namespace

// One set of three routes per kind, nine routes in all.
void VerifyModule::addRoutes(DemoRouter& router) {
    addKind(router, kDeal);
    addKind(router, kYouhui);
    addKind(router, kEvent);
}

}  // namespace demo
