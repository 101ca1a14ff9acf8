// The reply-fuzz cases of the shell: sign-in, the More screen's telephone, sign-out.
#include "ReplyFuzz.h"

#include "shell/MoreSettingController.h"
#include "ui/Label.h"

namespace {

using nlohmann::json;

// Answers for what the verification tab sends whenever it shows.
void answerTheFirstTab(ReplyFuzzApp& app) {
    app.answerNoStores();
}

const json kTelephoneReply = {
    {"ctl", "biz_more"}, {"status", 1}, {"shop_tel", "0571-88886666"}, {"biz_user_status", 1}};

bool signedInAs(const std::string& name) {
    const auto app = GlobalVariables::sharedInstance();
    return app->is_login() && app->user_name() == name;
}

const ReplyCases cases({
    {
        .name = "SignIn",
        .ctl = "biz_user",
        .act = "dologin",
        .reply = {{"ctl", "biz_user"},
                  {"act", "dologin"},
                  {"status", 1},
                  {"info", "登录成功"},
                  {"sess_id", "sess-fuzz"},
                  {"account_info", {{"account_name", "merchant"}, {"account_password", "token-fuzz"}}},
                  {"biz_user_status", 1}},
        .arrange =
            [](ReplyFuzzApp& app) {
                answerTheFirstTab(app);
                app.launch();  // signed out: the first tab asks for a sign-in
            },
        .send = [](ReplyFuzzApp& app) { app.signInThroughScreen("merchant", "typed-secret"); },
        .succeeded = [](ReplyFuzzApp& app) { return signedInAs("merchant") && !app.signInScreen(); },
    },
    {
        .name = "MoreTelephone",
        .ctl = "biz_more",
        .reply = kTelephoneReply,
        .arrange =
            [](ReplyFuzzApp& app) {
                answerTheFirstTab(app);
                // The More screen asks for the number again when a sign-in screen that a
                // reply called up goes away.
                app.server.reply("biz_more", "", kTelephoneReply);
                app.presetSignedIn();
                app.launch();
            },
        .send =
            [](ReplyFuzzApp& app) {
                app.showTab(0);
                app.showTab(4);  // each appearance asks for the number
            },
        .succeeded = [](ReplyFuzzApp& app) { return app.driver.isShown("0571-88886666(点击拨打)"); },
    },
    {
        .name = "SignOut",
        .ctl = "biz_user",
        .act = "loginout",
        .reply = {{"ctl", "biz_user"}, {"act", "loginout"}, {"status", 1}, {"info", "退出成功"}, {"biz_user_status", 0}},
        .arrange =
            [](ReplyFuzzApp& app) {
                answerTheFirstTab(app);
                app.server.reply("biz_more", "", {{"ctl", "biz_more"}, {"shop_tel", "0571-88886666"}});
                app.presetSignedIn();
                app.launch();
                app.showTab(4);
            },
        .send =
            [](ReplyFuzzApp& app) {
                app.showTab(4);
                app.driver.tap("退出登录");
                app.driver.tapAlertButton("退出");
            },
        .succeeded = [](ReplyFuzzApp& app) {
            return !GlobalVariables::sharedInstance()->is_login() && app.signInScreen() != nullptr;
        },
    },
});

}  // namespace
