/*
 * Drives the binding form through one NetHttpManager whose replies all come back to requestDone,
 * with pending_ tracking each in-flight request by its act ("bindbank", "do_bindbank" or the
 * countdown's act). viewDidLoad must run first: it makes the manager and the SmsCountdown that
 * handleTimer and the code reply use. The "bindbank" reply sets sms_on_, and isCodeMode then
 * decides both the layout and whether the bind request carries sms_verify or pwd_verify. The
 * bank_num field delegates its edits here, so its text is always rebuilt as grouped digits.
 */
#include "withdraw/AddBankController.h"

#include <algorithm>

#include "base/JsonRead.h"
#include "base/Text.h"
#include "core/MyTool.h"
#include "core/NetHttpManager.h"
#include "core/VelnorMessage.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "withdraw/FieldText.h"
#include "withdraw/SmsCountdown.h"

namespace {

// The act of the form data request, also its key in pending_ and in requestDone's routing.
constexpr const char* kFormAct = "bindbank";
// The act of the bind request and its key in pending_.
constexpr const char* kBindAct = "do_bindbank";

}  // namespace

void AddBankController::registerClass() {
    ui::ClassRegistrar<AddBankController>("ViewController")
        .outlet("titleView", &AddBankController::titleView)
        .outlet("bandingView", &AddBankController::bandingView)
        .outlet("bank_name", &AddBankController::bank_name)
        .outlet("bank_num", &AddBankController::bank_num)
        .outlet("bank_user", &AddBankController::bank_user)
        .outlet("phoneStrLabel", &AddBankController::phoneStrLabel)
        .outlet("mobile", &AddBankController::mobile)
        .outlet("sendyzm", &AddBankController::sendyzm)
        .outlet("sms_verify", &AddBankController::sms_verify)
        .outlet("admin", &AddBankController::admin)
        .action("bankAction", &AddBankController::bankAction)
        .action("sendMessageAction", &AddBankController::sendMessageAction);
}

AddBankController::AddBankController() = default;
AddBankController::~AddBankController() = default;

void AddBankController::viewDidLoad() {
    ScreenController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
    setTitle("银行卡绑定");
    // The two views are tinted only when their outlets are still alive.
    if (auto v = titleView.lock()) v->setBackgroundColor(gfx::Color::rgb255(237, 235, 242));
    if (auto v = bandingView.lock()) v->setBackgroundColor(gfx::Color::rgb255(247, 248, 247));
    _netHttp = std::make_shared<NetHttpManager>();
    // The countdown holds the code key weakly and changes its title and state by itself.
    countdown_ = std::make_shared<SmsCountdown>(sendyzm);
    // The password field stays hidden until a reply selects the password mode in formDataReply.
    if (auto f = admin.lock()) {
        f->setHidden(true);
        f->setSecureTextEntry(true);
    }
    // The phone number comes from the server and only shows where the code goes.
    if (auto f = mobile.lock()) f->setEnabled(false);
    // With this controller as delegate, every edit of the card field goes through
    // textFieldShouldChangeCharactersInRange.
    if (auto f = bank_num.lock()) f->setDelegate(sharedAs<ui::Object>());
    // Asked for once here; again only when that request fails (viewWillAppear, bankAction).
    loadNate();
}

void AddBankController::viewWillAppear(bool animated) {
    ScreenController::viewWillAppear(animated);
    // Back on screen without the form data (its request failed): asked for again.
    if (!formDataArrived_ && !pending_.isPending(kFormAct) && _netHttp) loadNate();
}

void AddBankController::loadNate() {
    // Guards against a second form data request while one is in flight, whoever calls.
    if (pending_.isPending(kFormAct)) return;
    RequestParams params{{"ctl", std::string("biz_withdrawal")}, {"act", std::string(kFormAct)}};
    send(params, kFormAct);
}

void AddBankController::bankAction(ui::Button* /*sender*/) {
    // A second tap while a bind request is in flight does nothing, with no alert.
    if (pending_.isPending(kBindAct)) return;
    const char* missing = nullptr;
    // The checks run in the field order, so only the first gap is reported.
    if (fieldText(bank_name).empty()) {
        missing = "请输入开户行!";
    } else if (digitsOf(fieldText(bank_num)).empty()) {
        missing = "请输入卡号!";
    } else if (fieldText(bank_user).empty()) {
        missing = "请输入持卡人!";
    } else if (!formDataArrived_ && !pending_.isPending(kFormAct)) {
        // The form data failed to come: without it the form does not know how the binding
        // is confirmed. It is asked for again; what was typed stays.
        loadNate();
        return;
    } else if (isCodeMode() ? fieldText(sms_verify).empty() : fieldText(admin).empty()) {
        missing = isCodeMode() ? "请输入验证码!" : "请输入登录密码!";
    }
    if (missing) {
        VelnorMessage::alert(missing);
        return;
    }
    loadBandingNate();
}

void AddBankController::loadBandingNate() {
    std::string number = fieldText(bank_num);
    // Strips the spaces the grouping put in; the server gets the digits run together, e.g. "1234
    // 5678 9" becomes "123456789".
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    RequestParams params{{"ctl", std::string("biz_withdrawal")},
                         {"act", std::string(kBindAct)},
                         {"bank_name", fieldText(bank_name)},
                         {"bank_num", number},
                         {"bank_user", fieldText(bank_user)}};
    // Exactly one of the two proofs is sent, chosen by the mode the form data gave.
    if (isCodeMode()) {
        params["sms_verify"] = fieldText(sms_verify);
    } else {
        params["pwd_verify"] = fieldText(admin);
    }
    send(params, kBindAct);
}

void AddBankController::sendMessageAction(ui::Button* /*sender*/) {
    // The code key sends nothing while its own request is in flight; the countdown disables it
    // once a code is sent.
    if (pending_.isPending(SmsCountdown::kAct)) return;
    RequestParams params = SmsCountdown::request(fieldText(mobile));
    send(params, SmsCountdown::kAct);
}

void AddBankController::send(RequestParams& params, const std::string& act) {
    // The delegate is set before every request so that the reply reaches requestDone.
    _netHttp->setDelegate(sharedAs<AddBankController>());
    showHUDFor(pending_.send(act, params, *_netHttp));
}

void AddBankController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // Each reply answers the request it was asked by, whatever act it echoes.
    const std::optional<std::string> action = pending_.answered(reply, *_netHttp);
    // The overlay is hidden for every reply, even one that matched no act, before anything is
    // routed.
    hideHUDFor(*_netHttp);
    // A null reply (a failed request) still clears the pending act, so a failed form data request
    // can be asked for again.
    if (!reply || !action) return;
    if (*action == kFormAct) {
        formDataReply(*reply);
    } else if (*action == SmsCountdown::kAct) {
        countdown_->replied(*reply);
    } else if (*action == kBindAct) {
        VelnorMessage::alert(base::json::text(*reply, "info"));
        // Only status 1 closes the form; any other status leaves the typed fields for another try.
        if (base::json::int32(*reply, "status") == 1) {
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        }
    }
}

void AddBankController::formDataReply(const nlohmann::json& reply) {
    // Set first, on any reply, so that neither viewWillAppear nor bankAction asks for the form
    // data again.
    formDataArrived_ = true;
    auto phone = mobile.lock();
    // The phone shows in both modes; the password mode clears and hides it below.
    if (phone) phone->setText(MyTool::shownText(base::json::text(reply, "mobile")));
    sms_on_ = base::json::text(reply, "sms_on");
    // The code mode keeps the layout as loaded; everything below switches to the password mode.
    if (isCodeMode()) return;
    if (auto caption = phoneStrLabel.lock()) caption->setText("登录密码");
    if (auto lower = bandingView.lock()) {
        gfx::Rect frame = lower->frame();
        // The lower view is moved to y 211 and stretched to the screen width, keeping its height.
        frame.origin = {0, 211};
        frame.size.width = view()->frame().width();
        lower->setFrame(frame);
    }
    if (phone) {
        phone->setText("");
        phone->setHidden(true);
    }
    if (auto f = admin.lock()) f->setHidden(false);
}

void AddBankController::handleTimer() {
    // Forwards to the countdown; countdown_ exists only once viewDidLoad has run.
    countdown_->handleTimer();
}

std::string AddBankController::digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text) {
        // Anything that is not an ASCII digit, such as spaces, letters or full-width digits, is
        // dropped.
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

std::string AddBankController::groupedCardNumber(const std::string& digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before every fourth digit but the first: "123456789" gives "1234 5678 9".
        if (i > 0 && i % 4 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

bool AddBankController::textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                               const std::string& replacement) {
    // Other fields take the change as typed.
    if (textField != bank_num.lock().get()) return true;
    // The change is applied to the digits, which are then grouped again.
    const std::string old = textField->text();
    const std::size_t length = base::utf16Length(old);
    // Positions are in UTF-16 units and clamped to the text, so a range past the end cannot read
    // beyond it.
    const std::size_t from = std::min(range.location, length);
    const std::size_t to = std::min(from + range.length, length);
    std::string before = digitsOf(base::utf16Substring(old, 0, from));
    const std::string removed = digitsOf(base::utf16Substring(old, from, to - from));
    const std::string after = digitsOf(base::utf16Substring(old, to, length - to));
    // A backspace over a space deletes the digit before it.
    if (replacement.empty() && removed.empty() && !before.empty()) before.pop_back();
    const std::string typed = digitsOf(replacement);
    const std::string digits = before + typed + after;
    textField->setText(groupedCardNumber(digits));
    // The caret follows the last digit typed (or the place of the deleted one).
    const std::size_t n = before.size() + typed.size();
    // Each full group of four before the caret adds one space: n = 5 gives 5 + 1 = 6, just after
    // "1234 5"; n = 4 gives 4, just before the space.
    const std::size_t caret = n == 0 ? 0 : n + (n - 1) / 4;
    textField->setSelectedRange({caret, 0});
    // False because the field's text and caret were already set here.
    return false;
}
