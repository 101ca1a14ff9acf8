/*
 * Drives the withdrawal form. viewDidLoad wires the outlets, the request manager and the code
 * countdown, and sets the confirmation field for the password or code mode. The withdraw key and
 * the code key each build a request that send passes through pending_ under its act. requestDone
 * maps the reply back to that act: a granted submit pops to the root, and a code reply goes to the
 * countdown. The amount field's delegate filters each edit through isAmountInTheMaking before it
 * lands.
 */
#include "withdraw/WthdrawalController.h"

#include <algorithm>

#include "base/JsonRead.h"
#include "base/Text.h"
#include "core/NetHttpManager.h"
#include "core/VelnorMessage.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "withdraw/FieldText.h"
#include "withdraw/MoneyText.h"
#include "withdraw/SmsCountdown.h"

namespace {

// This is both the request's "act" parameter and its key in pending_, which is how requestDone
// tells a submit reply from a code reply.
constexpr const char* kSubmitAct = "do_submit";

}  // namespace

void WthdrawalController::registerClass() {
    // Each string binds a name to a member or method. The outlets are weak pointers filled in from
    // outside, so every use below locks them and copes with an empty one.
    ui::ClassRegistrar<WthdrawalController>("ViewController")
        .outlet("moneyLable", &WthdrawalController::moneyLable)
        .outlet("moneylb", &WthdrawalController::moneylb)
        .outlet("admine", &WthdrawalController::admine)
        .outlet("admineText", &WthdrawalController::admineText)
        .outlet("sendyzm", &WthdrawalController::sendyzm)
        .action("wthdrawalAction", &WthdrawalController::wthdrawalAction)
        .action("sendMessageAction", &WthdrawalController::sendMessageAction);
}

WthdrawalController::WthdrawalController() = default;
WthdrawalController::~WthdrawalController() = default;

void WthdrawalController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle(name_);
    // A handed-over moneyShown wins; when it is empty the plain money is shown.
    if (auto label = moneyLable.lock()) label->setAttributedText(moneyText(moneyShown_.empty() ? money_ : moneyShown_));
    // _netHttp and countdown_ are made here and not in the constructor, so both key actions depend
    // on viewDidLoad having run first.
    _netHttp = std::make_shared<NetHttpManager>();
    if (auto amount = moneylb.lock()) amount->setDelegate(sharedAs<ui::Object>());
    // The countdown gets only a weak pointer to the code key, so it does not keep the button
    // alive.
    countdown_ = std::make_shared<SmsCountdown>(sendyzm);
    auto field = admine.lock();
    auto caption = admineText.lock();
    // Only sms_on_ equal to "0" is the password mode: the code key is hidden and the field masks
    // its text. Every other value, the empty string included, is the code mode.
    if (isPasswordMode()) {
        if (caption) caption->setText("密码:");
        if (auto key = sendyzm.lock()) key->setHidden(true);
        if (field) {
            field->setPlaceholder("请输入密码");
            field->setSecureTextEntry(true);
        }
    } else {
        if (caption) caption->setText("验证码:");
        if (field) field->setPlaceholder("请输入验证码");
    }
}

void WthdrawalController::wthdrawalAction(ui::Button* /*sender*/) {
    // A second tap while a submit is in flight is dropped.
    if (pending_.isPending(kSubmitAct)) return;
    // In the code mode the running countdown ends before the check below, so the code key takes
    // touches again even when the alert stops the submit.
    if (!isPasswordMode()) countdown_->cancel();
    if (fieldText(moneylb).empty() || fieldText(admine).empty()) {
        VelnorMessage::alert("请输入完整信息！");
        return;
    }
    loadNetData();
}

void WthdrawalController::loadNetData() {
    RequestParams params{{"ctl", std::string("biz_withdrawal")},
                         {"act", std::string(kSubmitAct)},
                         {"money", fieldText(moneylb)}};
    // The confirmation goes under pwd_verify in the password mode or under sms_verify in the code
    // mode, never under both.
    params[isPasswordMode() ? "pwd_verify" : "sms_verify"] = fieldText(admine);
    send(params, kSubmitAct);
}

void WthdrawalController::sendMessageAction(ui::Button* /*sender*/) {
    if (pending_.isPending(SmsCountdown::kAct)) return;
    RequestParams params = SmsCountdown::request(mobile_);
    send(params, SmsCountdown::kAct);
}

void WthdrawalController::send(RequestParams& params, const std::string& act) {
    _netHttp->setDelegate(sharedAs<WthdrawalController>());
    // pending_ records the act with its request; the HUD shown here is hidden again in
    // requestDone.
    showHUDFor(pending_.send(act, params, *_netHttp));
}

void WthdrawalController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // Each reply answers the request it was asked by, whatever act it echoes.
    const std::optional<std::string> action = pending_.answered(reply, *_netHttp);
    // The HUD is hidden for every reply before the early return, including a null reply and a
    // reply pending_ does not match.
    hideHUDFor(*_netHttp);
    if (!reply || !action) return;
    if (*action == kSubmitAct) {
        // Only status 1 leaves the form. Any other status keeps it open with what was typed, and
        // in both cases the server's info is shown.
        if (base::json::int32(*reply, "status") == 1) {
            // Granted: the form goes, so nothing typed can be sent a second time.
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        }
        VelnorMessage::alert(base::json::text(*reply, "info"));
    } else if (*action == SmsCountdown::kAct) {
        countdown_->replied(*reply);
    }
}

// Splits at the first dot into whole and cents. "12.5" gives "12" and "5" and passes. "12.345"
// fails on three cents. "1.2.3" fails because its cents "2.3" hold a dot. "" and "." pass as
// amounts still being typed.
bool WthdrawalController::isAmountInTheMaking(const std::string& text) {
    constexpr std::size_t kMaxWholeDigits = 10;
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string cents = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto digitsOnly = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digitsOnly(whole) && digitsOnly(cents) && whole.size() <= kMaxWholeDigits && cents.size() <= 2;
}

bool WthdrawalController::textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                                 const std::string& replacement) {
    // Fields other than the amount take any edit.
    if (textField != moneylb.lock().get()) return true;
    // Only the digits and dots of the replacement are kept, so a paste of "1,234.5" becomes
    // "1234.5".
    std::string typed;
    for (char c : replacement) {
        if ((c >= '0' && c <= '9') || c == '.') typed += c;
    }
    const std::string old = textField->text();
    // The range counts UTF-16 units and is clamped to the old text. With old "12" and range {5,3},
    // from and to both become 2, so the edit is an insertion at the end.
    const std::size_t length = base::utf16Length(old);
    const std::size_t from = std::min(range.location, length);
    const std::size_t to = std::min(from + range.length, length);
    const std::string changed =
        base::utf16Substring(old, 0, from) + typed + base::utf16Substring(old, to, length - to);
    if (!isAmountInTheMaking(changed)) return false;
    // With nothing dropped the field applies the edit itself. Otherwise the filtered text is set
    // here and the caret is placed after the inserted part; typed is ASCII, so its size is also
    // its UTF-16 length. Returning false stops the raw replacement.
    if (typed == replacement) return true;
    textField->setText(changed);
    textField->setSelectedRange({from + typed.size(), 0});
    return false;
}

void WthdrawalController::handleTimer() {
    countdown_->handleTimer();
}
