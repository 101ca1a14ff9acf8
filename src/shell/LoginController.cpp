/*
 * Runs the merchant sign-in form. It checks both fields and sends a dologin request through its
 * own NetHttpManager, tracked in _pending so that only one is in flight. On the reply it either
 * stores the account in GlobalVariables or alerts and clears the fields. While the request is
 * pending, the text-field delegate methods refuse editing and typing. registerClass binds the two
 * field outlets and the login action by name.
 */
#include "shell/LoginController.h"

#include <algorithm>
#include <any>

#include "base/JsonRead.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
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
    // The HTTP client reports replies to requestDone on this controller.
    _netHttp->setDelegate(sharedAs<LoginController>());
    if (auto field = pwdFiled()) field->setSecureTextEntry(true);
    for (const auto& field : {userFiled(), pwdFiled()}) {
        // Both fields send their begin, change and return decisions to this controller.
        if (field) field->setDelegate(sharedAs<ui::Object>());
    }
}

void LoginController::loginAction(ui::Object* /*sender*/) {
    // One sign-in at a time; the keyboard goes down so the overlay is seen.
    if (isSigningIn()) return;
    view()->endEditing(true);
    const auto user = userFiled();
    const auto pwd = pwdFiled();
    // A missing outlet counts as empty, so lodeNet can read both fields without checking them.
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
    // Recording the request under kSignInAct is what keeps isSigningIn true until requestDone
    // calls answered.
    _pending.send(kSignInAct, params, *_netHttp);
    showHUD();
}

bool LoginController::textFieldShouldBeginEditing(ui::TextField* /*textField*/) {
    return !isSigningIn();
}

bool LoginController::textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                             const std::string& replacement) {
    if (isSigningIn()) return false;
    // What goes past the longest name or password is cut off; the rest goes in.
    const std::size_t length = base::utf16Length(textField->text());
    // The range is clamped to the text: for a 10-unit text and a range at 8 of length 5, only 2
    // units are replaced.
    const std::size_t replaced = std::min(range.length, length - std::min(range.location, length));
    // The free room after the replacement never goes below zero: 64 minus (10 - 2) leaves 56.
    std::size_t room = kMaxFieldLength - std::min(kMaxFieldLength, length - replaced);
    const std::u16string units = base::toUtf16(replacement);
    if (units.size() <= room) return true;
    // A character of two units goes in whole or not at all.
    if (room > 0 && units[room - 1] >= 0xD800 && units[room - 1] <= 0xDBFF) --room;
    const std::string fits = base::fromUtf16(units.substr(0, room));
    // The shortened text is inserted here and false is returned, so the field does not also take
    // the full replacement.
    if (!fits.empty()) textField->insertText(fits);
    return false;
}

bool LoginController::textFieldShouldReturn(ui::TextField* textField) {
    auto user = userFiled();
    auto pwd = pwdFiled();
    // Return in the account field moves to the password field; every other case dismisses the
    // keyboard.
    if (user && textField == user.get() && pwd) {
        pwd->becomeFirstResponder();
    } else {
        textField->resignFirstResponder();
    }
    return false;
}

std::optional<LoginController::SignedInAccount> LoginController::accountOf(const nlohmann::json& reply) {
    // Every check must pass. A name GlobalVariables will not store, or a credential that is not
    // text, yields none.
    const nlohmann::json* account = base::json::object(reply, "account_info");
    if (!account) return std::nullopt;
    const nlohmann::json* name = base::json::member(*account, "account_name");
    const nlohmann::json* credential = base::json::member(*account, "account_password");
    if (!name || !name->is_string() || !credential || !credential->is_string()) return std::nullopt;
    SignedInAccount out{base::json::text(*name), base::json::text(*credential)};
    if (out.name.empty() || out.credential.empty()) return std::nullopt;
    if (!GlobalVariables::isStorableUserName(out.name) ||
        !GlobalVariables::isStorableSecret(out.credential)) {
        return std::nullopt;
    }
    // sess_id is optional, but when it is present it must also be storable.
    if (base::json::has(reply, "sess_id") &&
        !GlobalVariables::isStorableSecret(base::json::text(reply, "sess_id"))) {
        return std::nullopt;
    }
    return out;
}

bool LoginController::replyMayRenewSession(const nlohmann::json& reply) {
    const bool signedIn =
        base::json::text(reply, "act") == "dologin" && base::json::int32(reply, "status") == 1;
    // Any reply that is not a successful dologin may renew the session. A successful one may renew
    // it only when accountOf accepts it.
    return !signedIn || accountOf(reply).has_value();
}

void LoginController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // The pending entry is cleared first, so isSigningIn is false again on every path that
    // follows.
    _pending.answered(reply, *_netHttp);
    // A null reply, or one for another act, only ends the overlay.
    if (!reply || base::json::text(*reply, "act") != "dologin") {
        hideHUD();
        return;
    }
    const bool accepted = base::json::int32(*reply, "status") == 1;
    const std::optional<SignedInAccount> account = accepted ? accountOf(*reply) : std::nullopt;
    if (!account) {
        // A yes without a usable account is no sign-in: its text would announce a success
        // that did not happen, so the clerk is told the server could not be used.
        if (accepted) base::logWarning("a sign-in reply without a usable account is taken as a refusal");
        VelnorMessage::alert(accepted ? "服务器访问失败" : base::json::text(*reply, "info"));
        if (auto f = userFiled()) f->setText("");
        if (auto f = pwdFiled()) f->setText("");
        hideHUD();
        return;
    }
    // Only the name and the credential are stored; the other four fields are set empty.
    _velnorapp->setUserInfo("", account->name, account->credential, "", "", "");
    _velnorapp->setIsLoginClean(true);
    hideHUD();
    dismissViewControllerAnimated(true);
    // MainController observes selectedIndex, so this selects the first tab.
    base::NotificationCenter::defaultCenter().post("selectedIndex", std::string("0"));
}
