// The reply-fuzz case of the application delegate: the upgrade check at launch.
#include "ReplyFuzz.h"

namespace {

using nlohmann::json;

// One reply-fuzz case: arrange prepares the launch, send triggers the request, succeeded
// recognises the intended outcome, and stillUsable checks that the application still works after
// whatever reply the fuzzer sent.
const ReplyCases cases({
    {
        .name = "UpgradeCheck",
        .ctl = "biz_version",
        .reply = {{"ctl", "biz_version"},
                  {"has_upgrade", 1},
                  {"ios_upgrade", "2.0.0：扫码验证更快"},
                  {"ios_down_url", "http://127.0.0.1:8080/download"},
                  {"forced_upgrade", 0}},
        .arrange =
            [](ReplyFuzzApp& app) {
                app.answerNoStores();
                // The More tab's request is answered with a phone number, so stillUsable has a
                // visible text to look for.
                app.server.reply("biz_more", "", {{"ctl", "biz_more"}, {"shop_tel", "0571-88886666"}});
                app.presetSignedIn();
                // Writing the settings here sets prepared, so launch() in send does not write them
                // again.
                app.prepareData();
            },
        // The check goes out once, at launch.
        .send = [](ReplyFuzzApp& app) { app.launch(); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                const auto alert = app.driver.alert();
                // The expected message is the prompt prefix followed by the reply's ios_upgrade
                // text.
                return alert && alert->message == "是否升级新版本：2.0.0：扫码验证更快";
            },
        .stillUsable =
            [](ReplyFuzzApp& app) {
                // Tab 4 is More; showing the phone from biz_more proves the shell still answers
                // taps and handles requests.
                app.showTab(4);
                return app.driver.isShown("0571-88886666(点击拨打)");
            },
    },
});

}  // namespace
