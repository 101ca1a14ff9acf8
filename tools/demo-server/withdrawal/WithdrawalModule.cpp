#include "WithdrawalModule.h"

#include <cstdio>
#include <string>
#include <variant>

#include "BankCard.h"
#include "DemoReply.h"
#include "DemoTime.h"
#include "Money.h"
#include "SmsStore.h"
#include "WithdrawalStore.h"
#include "base/Log.h"
#include "base/Text.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

std::string smsOn(const DemoContext& context) {
    return context.options.smsOn ? "1" : "0";
}

nlohmann::json supplierInfo(const WithdrawalStore::Shop& shop) {
    return {{"name", shop.name},
            {"money", Money::text(shop.balanceCents)},
            {"bank_name", shop.bankName},
            {"bank_info", shop.bankInfo()}};
}

// The signed-in account's shop with its balance and card, or the refusal already in the reply.
std::optional<WithdrawalStore::Shop> withdrawalShopOrRefuse(DemoContext& context, nlohmann::json& reply) {
    auto shop = WithdrawalStore(context.db).shopOf(*context.accountId);
    if (!shop) refuse(reply, "商户不存在");
    return shop;
}

std::string codeRefusal(SmsStore::Check check) {
    switch (check) {
        case SmsStore::Check::Accepted:
            return "";
        case SmsStore::Check::Wrong:
            return "验证码错误";
        case SmsStore::Check::Expired:
            return "验证码已过期，请重新获取";
        case SmsStore::Check::Used:
            return "验证码已使用，请重新获取";
        case SmsStore::Check::NoneSent:
            return "请先获取验证码";
    }
    return "验证码错误";
}

// What confirms a withdrawal or a binding, as the --sms flag says: the latest code sent to
// the shop's phone (used up inside the change's transaction), or the account's login
// password (its slow hash checked here, before any transaction). The refusal when the
// request cannot be confirmed at all.
std::variant<WithdrawalStore::Confirmation, std::string> confirmation(DemoContext& context,
                                                                      const WithdrawalStore::Shop& shop) {
    if (context.options.smsOn) {
        const std::string code = context.request.text("sms_verify");
        if (code.empty()) return std::string("请输入验证码");
        SQLite::Database& db = context.db;
        const std::string mobile = shop.mobile;
        const std::int64_t now = context.now;
        return WithdrawalStore::Confirmation([&db, mobile, code, now]() -> std::optional<std::string> {
            const std::string refusal = codeRefusal(SmsStore(db).use(mobile, code, now));
            if (refusal.empty()) return std::nullopt;
            return refusal;
        });
    }
    const std::string password = context.request.text("pwd_verify");
    if (password.empty()) return std::string("请输入登录密码");
    const auto name = WithdrawalStore(context.db).accountName(*context.accountId);
    if (!name || !ShopStore(context.db).checkPassword(*name, password, context.options.passwordIterations)) {
        return std::string("登录密码错误");
    }
    return WithdrawalStore::Confirmation([] { return std::optional<std::string>(); });
}

// The balance screen: the shop, its card and one page of its withdrawals.
void history(DemoContext& context, nlohmann::json& reply) {
    const auto shop = withdrawalShopOrRefuse(context, reply);
    if (!shop) return;
    WithdrawalStore store(context.db);
    const auto page = context.request.number("page").value_or(1);
    const std::int64_t count = store.withdrawalCount(shop->supplierId);
    nlohmann::json items = nlohmann::json::array();
    if (page >= 1 && pageHasRows(page, count)) {
        for (const auto& row : store.withdrawals(shop->supplierId, page, kPageSize)) {
            items.push_back({{"f_create_time", localTime(row.createdAt)},
                             {"money", Money::text(row.amountCents)},
                             {"status", row.state}});
        }
    }
    reply["is_auth"] = 1;
    reply["supplier_info"] = supplierInfo(*shop);
    reply["page"] = pageCounters(page, count);
    reply["item"] = std::move(items);
}

// The withdrawal form's data, once a card is bound and there is money to withdraw.
void submitForm(DemoContext& context, nlohmann::json& reply) {
    reply["is_auth"] = 1;
    const auto shop = withdrawalShopOrRefuse(context, reply);
    if (!shop) return;
    if (!shop->hasCard()) return refuse(reply, "请先绑定银行卡");
    if (shop->balanceCents <= 0) return refuse(reply, "暂无可提现余额");
    reply["status"] = 1;
    reply["info"] = "";
    reply["supplier_info"] = supplierInfo(*shop);
    reply["sms_on"] = smsOn(context);
    reply["mobile"] = shop->mobile;
}

void doSubmit(DemoContext& context, nlohmann::json& reply) {
    const auto shop = withdrawalShopOrRefuse(context, reply);
    if (!shop) return;
    if (!shop->hasCard()) return refuse(reply, "请先绑定银行卡");
    const auto cents = Money::parseAmount(context.request.text("money"));
    if (!cents) return refuse(reply, "请输入正确的提现金额（大于0，最多两位小数）");
    auto confirm = confirmation(context, *shop);
    if (const auto* refusal = std::get_if<std::string>(&confirm)) return refuse(reply, *refusal);
    const auto refusal = WithdrawalStore(context.db)
                             .withdraw(shop->supplierId, *cents, context.now,
                                       std::get<WithdrawalStore::Confirmation>(confirm));
    if (refusal) return refuse(reply, *refusal);
    reply["status"] = 1;
    reply["info"] = "提现申请已提交，请等待审核";
}

// The binding form's data: where the code goes and how the binding is confirmed.
void bindForm(DemoContext& context, nlohmann::json& reply) {
    const auto shop = withdrawalShopOrRefuse(context, reply);
    if (!shop) return;
    reply["status"] = 1;
    reply["mobile"] = shop->mobile;
    reply["sms_on"] = smsOn(context);
}

void doBind(DemoContext& context, nlohmann::json& reply) {
    const auto shop = withdrawalShopOrRefuse(context, reply);
    if (!shop) return;
    const std::string bankName = base::trim(context.request.text("bank_name"));
    const std::string bankNum = context.request.text("bank_num");
    const std::string bankUser = base::trim(context.request.text("bank_user"));
    if (bankName.empty()) return refuse(reply, "请输入开户行");
    if (!BankCard::isValidNumber(bankNum)) return refuse(reply, "请输入正确的银行卡号");
    if (bankUser.empty()) return refuse(reply, "请输入持卡人");
    auto confirm = confirmation(context, *shop);
    if (const auto* refusal = std::get_if<std::string>(&confirm)) return refuse(reply, *refusal);
    const auto refusal = WithdrawalStore(context.db)
                             .bindCard(shop->supplierId, bankName, bankNum, bankUser,
                                       std::get<WithdrawalStore::Confirmation>(confirm));
    if (refusal) return refuse(reply, *refusal);
    reply["status"] = 1;
    reply["info"] = "绑定成功";
}

// A code to the shop's phone. No message can be sent from here, so the code is printed on
// standard output and in the log for the person trying the application.
void sendCode(DemoContext& context, nlohmann::json& reply) {
    const auto shop = withdrawalShopOrRefuse(context, reply);
    if (!shop) return;
    const std::string mobile = context.request.text("mobile");
    if (shop->mobile.empty() || mobile != shop->mobile)
        return refuse(reply, "验证码只能发送到商户的手机号码");
    const auto sent = SmsStore(context.db).send(mobile, context.now);
    // The key counts lesstime down to 0 and is usable a second later.
    if (const auto* wait = std::get_if<std::int64_t>(&sent)) {
        refuse(reply, "发送过于频繁，请" + std::to_string(*wait) + "秒后再试");
        reply["lesstime"] = *wait - 1;
        return;
    }
    const std::string line =
        "code for " + SmsStore::maskedMobile(mobile) + ": " + std::get<std::string>(sent);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    base::logInfo("demo-server: " + line);
    reply["status"] = 1;
    reply["info"] = "验证码已发送至" + SmsStore::maskedMobile(mobile);
    reply["lesstime"] = SmsStore::kResendSeconds - 1;
}

}  // namespace

void WithdrawalModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    router.add("biz_withdrawal", "", Access::SignedIn, history);
    router.add("biz_withdrawal", "submit_form", Access::SignedIn, submitForm);
    router.add("biz_withdrawal", "do_submit", Access::SignedIn, doSubmit);
    router.add("biz_withdrawal", "bindbank", Access::SignedIn, bindForm);
    router.add("biz_withdrawal", "do_bindbank", Access::SignedIn, doBind);
    router.add("sms", "send_sms_code", Access::SignedIn, sendCode);
}

}  // namespace demo
