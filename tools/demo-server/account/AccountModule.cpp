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

void signIn(DemoContext& context, nlohmann::json& reply) {
    const std::string name = context.request.text("account_name");
    const std::string password = context.request.text("account_password");
    const auto accountId =
        name.empty() || password.empty()
            ? std::nullopt
            : ShopStore(context.db).checkPassword(name, password, context.options.passwordIterations);
    if (!accountId) {
        reply["status"] = 0;
        reply["info"] = "账号或密码错误";
        return;
    }
    const AccountStore::Session session = AccountStore(context.db).createSession(*accountId, context.now);
    reply["status"] = 1;
    reply["info"] = "登录成功";
    // The application keeps account_password and sends it back as biz_upwd: it is the
    // session's own credential, never the password that was typed.
    reply["account_info"] = {{"account_name", name}, {"account_password", session.credential}};
    reply["sess_id"] = session.sessId;
    reply["biz_user_status"] = 1;
}

void signOut(DemoContext& context, nlohmann::json& reply) {
    // Ending a session that is already gone succeeds too, so the application can always
    // sign out (for example after the demo database was replaced).
    AccountStore(context.db).endSession(context.request.text("sess_id"), context.request.text("biz_uname"));
    reply["status"] = 1;
    reply["info"] = "退出成功";
    reply["biz_user_status"] = 0;
}

}  // namespace

void AccountModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    router.add("biz_version", "", Access::Anyone, version);
    router.add("biz_more", "", Access::Anyone, shopTelephone);
    router.add("biz_user", "dologin", Access::Anyone, signIn);
    router.add("biz_user", "loginout", Access::Anyone, signOut);
}

}  // namespace demo
