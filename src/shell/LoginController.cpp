#include "shell/LoginController.h"

#include <any>

#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "core/GlobalVariables.h"
#include "core/NetHttpManager.h"
#include "core/VelnorMessage.h"
#include "ui/ClassRegistry.h"
#include "ui/TextField.h"

void LoginController::registerClass() {
    ui::ClassRegistrar<LoginController>("ViewController")
        .outlet("userFiled", &LoginController::_userFiled)
        .outlet("pwdFiled", &LoginController::_pwdFiled)
        .action("loginAction", &LoginController::loginAction);
}

void LoginController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("商家登录");
    _velnorapp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    _netHttp->setDelegate(sharedAs<LoginController>());
    if (auto field = pwdFiled()) field->setSecureTextEntry(true);
}

void LoginController::loginAction(ui::Object* /*sender*/) {
    const auto user = userFiled();
    const auto pwd = pwdFiled();
    if (!user || !pwd || user->text().empty() || pwd->text().empty()) {
        VelnorMessage::alert("请输入完整信息！");
        return;
    }
    lodeNet();
}

void LoginController::lodeNet() {
    RequestParams params;
    params["act"] = std::string("dologin");
    params["ctl"] = std::string("biz_user");
    params["account_name"] = userFiled()->text();
    params["account_password"] = pwdFiled()->text();
    params["dev_type"] = std::string("ios");
    params["device_token"] = _velnorapp->device_token();
    _netHttp->startAsynchronous(params, true, true);
    showHUD();
}

void LoginController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    if (!reply || base::json::text(*reply, "act") != "dologin") {
        hideHUD();
        return;
    }
    const nlohmann::json* account = base::json::object(*reply, "account_info");
    const nlohmann::json empty = nlohmann::json::object();
    if (!account) account = &empty;
    if (base::json::int32(*reply, "status") != 1) {
        VelnorMessage::alert(base::json::text(*reply, "info"));
        if (auto f = userFiled()) f->setText("");
        if (auto f = pwdFiled()) f->setText("");
        hideHUD();
        return;
    }
    _velnorapp->setUserInfo("", base::json::text(*account, "account_name"),
                            base::json::text(*account, "account_password"), "", "", "");
    _velnorapp->setIsLoginClean(true);
    hideHUD();
    dismissViewControllerAnimated(true);
    base::NotificationCenter::defaultCenter().post("selectedIndex", std::string("0"));
}
