#include "AccountModule.h"

#include <string>

#include "AccountStore.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

void version(DemoContext& context, nlohmann::json& reply) {
    if (context.options.upgrade == UpgradeMode::None) {
        reply["has_upgrade"] = 0;
        return;
    }
    reply["has_upgrade"] = 1;
    reply["ios_upgrade"] = "2.0.0：扫码验证更快，新增活动报名验证记录";
    reply["ios_down_url"] = context.url("/download");
    reply["forced_upgrade"] = context.options.upgrade == UpgradeMode::Forced ? 1 : 0;
}

void shopTelephone(DemoContext& context, nlohmann::json& reply) {
    reply["shop_tel"] = ShopStore(context.db).setting("shop_tel");
}

void signOut(DemoContext& context, nlohmann::json& reply) {
    // Only the holder of a session's credential ends it. The reply is the same whether a
    // session ended or there was none to end (already gone, or not the sender's), so the
    // application can always sign out and the reply tells nobody which sessions exist.
    const DemoRequest& request = context.request;
    AccountStore(context.db)
        .endSession(request.text("sess_id"), request.text("biz_uname"), request.text("biz_upwd"),
                    context.now);
    reply["status"] = 1;
    reply["info"] = "退出成功";
    reply["biz_user_status"] = 0;
}

std::string lockedOut(std::int64_t seconds) {
    return "登录失败次数过多，请" + std::to_string(seconds) + "秒后再试";
}

}  // namespace

void AccountModule::signIn(DemoContext& context, nlohmann::json& reply) {
    const std::string name = context.request.text("account_name");
    const std::string password = context.request.text("account_password");
    const auto refuse = [&reply](const std::string& info) {
        reply["status"] = 0;
        reply["info"] = info;
    };
    if (name.empty() || password.empty()) return refuse("账号或密码错误");
    if (const std::int64_t wait = guard_.lockedFor(name, context.now)) return refuse(lockedOut(wait));

    const auto accountId =
        ShopStore(context.db).checkPassword(name, password, context.options.passwordIterations);
    if (!accountId) {
        guard_.failed(name, context.now);
        const std::int64_t wait = guard_.lockedFor(name, context.now);
        return refuse(wait ? "账号或密码错误，" + lockedOut(wait) : std::string("账号或密码错误"));
    }
    guard_.succeeded(name);
    const AccountStore::Session session = AccountStore(context.db).createSession(*accountId, context.now);
    reply["status"] = 1;
    reply["info"] = "登录成功";
    // The application keeps account_password and sends it back as biz_upwd: it is the
    // session's own credential, never the password that was typed.
    reply["account_info"] = {{"account_name", name}, {"account_password", session.credential}};
    reply["sess_id"] = session.sessId;
    reply["biz_user_status"] = 1;
}

void AccountModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    router.add("biz_version", "", Access::Anyone, version);
    router.add("biz_more", "", Access::Anyone, shopTelephone);
    router.add("biz_user", "dologin", Access::Anyone,
               [this](DemoContext& context, nlohmann::json& reply) { signIn(context, reply); });
    router.add("biz_user", "loginout", Access::Anyone, signOut);
}

}  // namespace demo
