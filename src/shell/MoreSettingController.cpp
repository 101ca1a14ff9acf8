#include "shell/MoreSettingController.h"

#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "core/GlobalVariables.h"
#include "core/MyTool.h"
#include "core/NetHttpManager.h"
#include "gfx/Image.h"
#include "shell/MainController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"

void MoreSettingController::registerClass() {
    ui::ClassRegistrar<MoreSettingController>("ViewController")
        .outlet("phone", &MoreSettingController::_phone)
        .outlet("userName", &MoreSettingController::_userName)
        .outlet("phoneLabel", &MoreSettingController::_phoneLabel)
        .outlet("loginBtn", &MoreSettingController::_loginBtn)
        .outlet("versions", &MoreSettingController::_versions)
        .action("phoneAction", &MoreSettingController::phoneAction)
        .action("exitLoginAction", &MoreSettingController::exitLoginAction);
}

void MoreSettingController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("更多");
    _velnorApp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    _netHttp->setDelegate(sharedAs<MoreSettingController>());
}

void MoreSettingController::viewWillAppear(bool animated) {
    lodeNet();
    innitUI();
    ScreenController::viewWillAppear(animated);
}

void MoreSettingController::lodeNet() {
    RequestParams params;
    params["ctl"] = std::string("biz_more");
    showHUDFor(_netHttp->startAsynchronous(params, true, true));
}

void MoreSettingController::innitUI() {
    if (auto label = _userName.lock()) label->setText(_velnorApp->is_login() ? _velnorApp->user_name() : "");
    if (auto button = _loginBtn.lock()) {
        button->setBackgroundImage(gfx::Image::named("block_whole_01.png"),
                                   ui::ControlState::Highlighted | ui::ControlState::Selected);
    }
    if (auto label = _versions.lock()) label->setText(_velnorApp->version_name());
}

void MoreSettingController::phoneAction(ui::Object* /*sender*/) {
    // Before the first telephone reply there is no number to dial.
    if (_numberPhone.empty()) return;
    ui::Application::shared().openURL("telprompt:" + _numberPhone);
}

namespace {
constexpr const char* kSignOutAct = "loginout";
}

void MoreSettingController::exitLoginAction(ui::Object* /*sender*/) {
    if (!_velnorApp->is_login() || _pending.isPending(kSignOutAct)) return;
    _alert2 =
        std::make_shared<ui::AlertView>("温馨提示", "确定退出登录，退出将无法验证密码？",
                                        sharedAs<ui::Object>(), "取消", std::vector<std::string>{"退出"});
    _alert2->show();
}

void MoreSettingController::alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) {
    alertView->dismissWithClickedButtonIndex(buttonIndex, true);
    if (buttonIndex == 1 && alertView == _alert2.get()) lodeOutNet();
}

void MoreSettingController::lodeOutNet() {
    if (_pending.isPending(kSignOutAct)) return;
    RequestParams params;
    params["act"] = std::string(kSignOutAct);
    params["ctl"] = std::string("biz_user");
    showHUDFor(_pending.send(kSignOutAct, params, *_netHttp));
}

void MoreSettingController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // Only the answer to the sign-out request signs out, whatever it echoes: any other
    // reply that says "status 1" (a telephone reply without its ctl, say) must not end
    // the account.
    const bool signOutReply = _pending.answered(reply, *_netHttp) == kSignOutAct;
    hideHUDFor(*_netHttp);
    if (!reply) return;
    if (signOutReply) {
        if (base::json::int32(*reply, "status") == 1) signedOut();
    } else if (base::json::text(*reply, "ctl") == "biz_more") {
        // A reply without a number keeps the one shown; the number is dialled as shown.
        const std::string number = MyTool::shownText(base::json::text(*reply, "shop_tel"));
        if (!number.empty()) {
            _numberPhone = number;
            if (auto label = _phoneLabel.lock()) label->setText(_numberPhone + "(点击拨打)");
        }
    }
}

void MoreSettingController::signInNeeded() {
    if (!_pending.isAnswering(kSignOutAct, *_netHttp)) ScreenController::signInNeeded();
}

void MoreSettingController::signedOut() {
    _velnorApp->setUserInfo("", "", "", "", "", "");
    // A code scanned for the signed-out account must not be applied for the next one.
    _velnorApp->setVelnorPwdbyZbar("");
    // Nothing asked for or opened for the former account acts for the next one: every
    // request in flight is dropped and every tab goes back to its root.
    NetHttpManager::dropRequestsInFlight();
    for (ui::ViewController* parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto* main = dynamic_cast<MainController*>(parent)) {
            main->popEveryTabToRoot();
            break;
        }
    }
    presentLoginScreen();
    base::NotificationCenter::defaultCenter().post("selectedIndex", std::string("0"));
}
