/*
 * Implements the fake server content declared in DemoShop.h. install registers one handler per ctl
 * and act pair, and each handler calls answer with the mutex held. answer echoes ctl and act. With
 * an empty act it returns the module's store list; otherwise it asks refusal whether the store and
 * code are known and usable, then answers a check or applies a use by marking a serial used or
 * taking uses off a coupon. storeList and refusal take no lock, since answer already holds it.
 * They also look up their module with at(), so ctl must be one of the three modules.
 */
#include "DemoShop.h"

#include "support/FakeServer.h"

namespace {

// The request key that carries the code, and the reply texts for an unknown code, a used-up code,
// a valid check and a use, for one module.
struct Texts {
    const char* codeKey;
    const char* unknown;
    const char* usedUp;
    const char* valid;
    const char* used;
};

// Any ctl other than the discount coupon and event modules, kDeal included, gets the group-buy
// texts.
Texts textsFor(const std::string& ctl) {
    if (ctl == DemoShop::kYouhui) {
        return {"youhui_sn", "优惠劵序列号不存在", "该优惠劵已使用过", "满100减20优惠劵：该优惠劵可以使用",
                "验证成功，优惠劵已使用"};
    }
    if (ctl == DemoShop::kEvent) {
        return {"event_sn", "活动报名序列号不存在", "该活动报名已验证过",
                "周末亲子烘焙课：该活动报名可以验证", "验证成功，活动报名已验证"};
    }
    return {"coupon_pwd", "团购劵密码不存在", "该团购劵已使用完", "双人超值套餐：该团购劵还可使用",
            "验证成功"};
}

}  // namespace

const std::vector<DemoShop::Store>& DemoShop::defaultStores() {
    // A function-local static, built once on first call and shared by every DemoShop.
    static const std::vector<Store> stores{
        {101, "巷口小馆（总店）"}, {102, "巷口小馆（人民路店）"}, {103, "巷口小馆（滨江店）"}};
    return stores;
}

DemoShop::DemoShop() {
    // Every module starts with the same three default stores. setStores can later replace one
    // module's list.
    for (const char* ctl : {kDeal, kYouhui, kEvent}) stores_[ctl] = defaultStores();
    coupons_ = {{"123456789012", 3}, {"444455556666", 1}, {"777788889999", 0}};
    serials_[kYouhui] = {{"222200000001", false}, {"222200000002", true}};
    serials_[kEvent] = {{"333300000001", false}, {"333300000002", true}};
}

void DemoShop::install(support::FakeServer& server) {
    const std::pair<const char*, const char*> calls[] = {
        {kDeal, ""},   {kDeal, "check_coupon"},   {kDeal, "use_coupon"},
        {kYouhui, ""}, {kYouhui, "check_youhui"}, {kYouhui, "use_youhui"},
        {kEvent, ""},  {kEvent, "check_event"},   {kEvent, "use_event"},
    };
    for (const auto& [ctl, act] : calls) {
        server.replyWith(ctl, act,
                         [this, ctl = std::string(ctl), act = std::string(act)](const support::Request& r) {
                             return support::Response::json(answer(ctl, act, r));
                         });
    }
}

void DemoShop::setStores(const std::string& ctl, std::vector<Store> stores) {
    std::lock_guard lock(mutex_);
    stores_[ctl] = std::move(stores);
}

int DemoShop::usesLeft(const std::string& password) const {
    std::lock_guard lock(mutex_);
    auto it = coupons_.find(password);
    // -1 marks an unknown password, distinct from 0 for a coupon that is used up.
    return it == coupons_.end() ? -1 : it->second;
}

bool DemoShop::isUsed(const std::string& ctl, const std::string& serial) const {
    std::lock_guard lock(mutex_);
    auto module = serials_.find(ctl);
    // An unknown module or serial counts as not used.
    if (module == serials_.end()) return false;
    auto it = module->second.find(serial);
    return it != module->second.end() && it->second;
}

nlohmann::json DemoShop::storeList(const std::string& ctl) const {
    nlohmann::json list = nlohmann::json::array();
    // at() throws for a ctl without stores.
    for (const auto& store : stores_.at(ctl)) list.push_back({{"id", store.id}, {"name", store.name}});
    return {{"is_auth", 1}, {"location_list", list}};
}

std::string DemoShop::refusal(const std::string& ctl, const support::Request& request) const {
    const Texts texts = textsFor(ctl);
    bool storeKnown = false;
    for (const auto& store : stores_.at(ctl))
        storeKnown |= std::to_string(store.id) == request.param("location_id");
    if (!storeKnown) return "门店不存在";
    const std::string code = request.param(texts.codeKey);
    if (ctl == kDeal) {
        auto it = coupons_.find(code);
        if (it == coupons_.end()) return texts.unknown;
        if (it->second < 1) return texts.usedUp;
        // An empty string means no refusal.
        return {};
    }
    const auto& serials = serials_.at(ctl);
    auto it = serials.find(code);
    if (it == serials.end()) return texts.unknown;
    if (it->second) return texts.usedUp;
    return {};
}

nlohmann::json DemoShop::answer(const std::string& ctl, const std::string& act,
                                const support::Request& request) {
    std::lock_guard lock(mutex_);
    nlohmann::json reply{{"ctl", ctl}, {"biz_user_status", 1}};
    if (!act.empty()) reply["act"] = act;
    // An empty act is the module's store-list request. The reply carries is_auth 1 and the stores,
    // and no status.
    if (act.empty()) {
        reply.update(storeList(ctl));
        return reply;
    }
    const std::string refused = refusal(ctl, request);
    if (!refused.empty()) {
        reply["status"] = 0;
        reply["info"] = refused;
        return reply;
    }
    const Texts texts = textsFor(ctl);
    const std::string code = request.param(texts.codeKey);
    // rfind from position 0 tests whether the act starts with "check_".
    const bool isCheck = act.rfind("check_", 0) == 0;
    reply["status"] = 1;
    if (ctl != kDeal) {
        if (!isCheck) serials_[ctl][code] = true;
        reply["info"] = isCheck ? texts.valid : texts.used;
        return reply;
    }
    // refusal has already found this code, so operator[] finds the existing count and inserts
    // nothing.
    int& left = coupons_[code];
    if (isCheck) {
        // With 3 uses left, info is the valid text followed by "3次", and data.count is 3.
        reply["info"] = texts.valid + std::to_string(left) + "次";
        reply["data"] = {{"count", left}};
        return reply;
    }
    // atoi yields 0 for a missing or non-numeric count, which the range check below refuses.
    const int count = std::atoi(request.param("coupon_use_count").c_str());
    if (count < 1 || count > left) {
        reply["status"] = 0;
        reply["info"] = "使用次数超过剩余次数";
        return reply;
    }
    // With 3 left and a count of 2, left becomes 1 and info reads "验证成功，本次使用2次，还可使用1次".
    left -= count;
    reply["info"] = std::string(texts.used) + "，本次使用" + std::to_string(count) + "次，还可使用" +
                    std::to_string(left) + "次";
    return reply;
}
