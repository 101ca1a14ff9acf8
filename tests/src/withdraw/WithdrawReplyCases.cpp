// The reply-fuzz cases of the withdrawal tab: the balance screen's history and withdrawal
// form data, the withdrawal, the binding form's data and the binding, and the code request
// of both forms, with the withdrawal shop answering everything else.
#include "ReplyFuzz.h"

#include "WithdrawShop.h"
#include "shell/Dock.h"
#include "shell/MainController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "withdraw/AddBankController.h"
#include "withdraw/MinesController.h"
#include "withdraw/WthdrawalController.h"

namespace {

using nlohmann::json;

// The withdrawal tab's index; every lookup of the tab, its navigation stack and the form on top
// uses it.
constexpr int kTab = 3;

// The root controller of the tab's navigation stack, as the balance screen; null when the tab is
// missing or its root is another type.
std::shared_ptr<MinesController> balanceScreen(ReplyFuzzApp& app) {
    auto* nav = app.tab(kTab);
    return nav ? std::dynamic_pointer_cast<MinesController>(nav->viewControllers().front()) : nullptr;
}

// A null view counts as not visible, so checks on a weak pointer that has expired read false.
bool visible(ReplyFuzzApp& app, const std::shared_ptr<ui::View>& view) {
    return view && app.driver.isVisible(*view);
}

// Signed in, the withdrawal shop answering (without a card when `card` is false), the tab shown.
void arrangeTab(ReplyFuzzApp& app, bool card) {
    // Unbinding happens before the launch, so the first list reply the balance screen receives
    // already carries an empty bank_info.
    auto& shop = app.keep<WithdrawShop>();
    if (!card) shop.unbindCard();
    shop.install(app.server);
    app.answerNoStores();
    app.launchSignedIn();
    app.showTab(kTab);
}

// Pops only when something is pushed above the balance screen, then settles so the lookups that
// follow find the balance screen on top.
void backToBalance(ReplyFuzzApp& app) {
    if (auto* nav = app.tab(kTab); nav && nav->viewControllers().size() > 1) {
        nav->popToRootViewControllerAnimated(false);
        app.settle();
    }
}

// Unlike the fixture's fill, nothing is asserted: a missing field or a failed tap returns without
// typing, and the case is left to its succeeded check.
void fill(ReplyFuzzApp& app, const std::weak_ptr<ui::TextField>& field, const std::string& text) {
    auto f = field.lock();
    if (!f || !app.driver.tap(*f)) return;
    app.driver.type(text);
    app.driver.tap("完成");
    app.driver.advance(base::Millis{300});
}

// The withdrawal form as the withdraw key opens it, the amount and the code typed in.
void openWithdrawalForm(ReplyFuzzApp& app, bool filled) {
    // Always starts from the balance screen and reaches the form through its withdrawal key; the
    // settle and the 500 ms advance let the push and the form's request run. The amount 100 is
    // 10000 cents, well within the shop's 123450.
    backToBalance(app);
    auto screen = balanceScreen(app);
    if (auto key = screen ? screen->withdrawal.lock() : nullptr) app.driver.tap(*key);
    app.settle();
    app.driver.advance(base::Millis{500});
    auto form = app.top<WthdrawalController>(kTab);
    if (!form || !filled) return;
    fill(app, form->moneylb, "100");
    fill(app, form->admine, WithdrawShop::kCode);
}

// The binding form as the bind prompt opens it (its form data answered), filled in or not.
void openBindForm(ReplyFuzzApp& app, bool filled) {
    // The card number has 16 digits, inside the 12 to 19 that do_bindbank accepts, and the code is
    // the one the shop accepts while sms_on is "1".
    backToBalance(app);
    auto screen = balanceScreen(app);
    if (auto prompt = screen ? screen->bandingbankView.lock() : nullptr) app.driver.tap(*prompt);
    app.settle();
    app.driver.advance(base::Millis{500});
    auto form = app.top<AddBankController>(kTab);
    if (!form || !filled) return;
    fill(app, form->bank_name, "中国工商银行");
    fill(app, form->bank_num, "6222020200112222");
    fill(app, form->bank_user, "王小明");
    fill(app, form->sms_verify, WithdrawShop::kCode);
}

// The code key of the form on top, usable: a form whose key counts down is left for a new one.
template <class Form>
std::shared_ptr<ui::Button> usableCodeKey(ReplyFuzzApp& app, void (*open)(ReplyFuzzApp&, bool)) {
    // A disabled key means an earlier send is still counting down, so a fresh unfilled form is
    // opened through `open`, which pops back to the balance screen first; the result may still be
    // null.
    auto form = app.top<Form>(kTab);
    auto key = form ? form->sendyzm.lock() : nullptr;
    if (!key || !key->isEnabled()) {
        open(app, false);
        form = app.top<Form>(kTab);
        key = form ? form->sendyzm.lock() : nullptr;
    }
    return key;
}

template <class Form>
bool counting(ReplyFuzzApp& app) {
    auto form = app.top<Form>(kTab);
    auto key = form ? form->sendyzm.lock() : nullptr;
    return key && !key->isEnabled() && key->currentTitle() == "重新获取(59)";
}

// Only the alert's message is compared; with no alert shown the check is false.
bool alertSays(ReplyFuzzApp& app, const std::string& message) {
    const auto alert = app.driver.alert();
    return alert && alert->message == message;
}

// The granted code reply shared by both code cases; its lesstime 59 is the number counting expects
// in the key's title.
const json kCodeSent{
    {"ctl", "sms"}, {"act", "send_sms_code"}, {"status", 1}, {"info", "验证码已发送"}, {"lesstime", 59}};

// Each case pairs one request's ctl and act with a well-formed reply, an arrange step, a send step
// that makes the client issue that request, and a succeeded check of the screen afterwards.
const ReplyCases cases({
    {
        .name = "WithdrawHistory",
        .ctl = "biz_withdrawal",
        .reply = {{"ctl", "biz_withdrawal"},
                  {"is_auth", 1},
                  {"supplier_info",
                   {{"name", "巷口小馆"},
                    {"money", "1234.50"},
                    {"bank_name", "中国工商银行"},
                    {"bank_info", "6222 **** **** 2222"}}},
                  {"page", {{"page", 1}, {"page_total", 1}}},
                  {"item", json::array({{{"f_create_time", "2015-03-01 10:00"},
                                         {"money", "100.00"},
                                         {"status", "审核中"}}})}},
        .arrange =
            [](ReplyFuzzApp& app) {
                // Leaving for tab 0 here means each send, which goes to tab 0 and back to kTab,
                // shows the balance screen again.
                arrangeTab(app, true);
                app.showTab(0);
            },
        .send =
            [](ReplyFuzzApp& app) {
                app.showTab(0);
                app.showTab(kTab);
            },
        .succeeded =
            [](ReplyFuzzApp& app) {
                // The reply has exactly one history row, so anything other than one row of 100.00
                // fails.
                auto screen = balanceScreen(app);
                if (!screen || screen->rows().size() != 1 || screen->rows().front().money != "100.00")
                    return false;
                // With the reply's bank_info set, the withdrawal key has to show and bottomView
                // has to stay hidden.
                return screen->money.lock()->text() == "1234.50 元" &&
                       visible(app, screen->withdrawal.lock()) && !visible(app, screen->bottomView.lock());
            },
    },
    {
        .name = "WithdrawFormData",
        .ctl = "biz_withdrawal",
        .act = "submit_form",
        .reply = {{"ctl", "biz_withdrawal"},
                  {"act", "submit_form"},
                  {"is_auth", 1},
                  {"status", 1},
                  {"info", ""},
                  {"supplier_info", {{"name", "巷口小馆"}, {"money", "1234.50"}}},
                  {"sms_on", "1"},
                  {"mobile", WithdrawShop::kMobile}},
        .arrange = [](ReplyFuzzApp& app) { arrangeTab(app, true); },
        .send = [](ReplyFuzzApp& app) { openWithdrawalForm(app, false); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                // The form's money must read 1234 although the reply's supplier money is 1234.50.
                auto form = app.top<WthdrawalController>(kTab);
                return form && form->name() == "巷口小馆" && form->money() == "1234" &&
                       form->sms_on() == "1" && form->mobile() == WithdrawShop::kMobile;
            },
    },
    {
        .name = "WithdrawSubmit",
        .ctl = "biz_withdrawal",
        .act = "do_submit",
        .reply = {{"ctl", "biz_withdrawal"}, {"act", "do_submit"}, {"status", 1}, {"info", "提现申请已提交"}},
        .arrange =
            [](ReplyFuzzApp& app) {
                // The filled form is opened here; send reopens it only when no withdrawal form is
                // on top any more.
                arrangeTab(app, true);
                openWithdrawalForm(app, true);
            },
        .send =
            [](ReplyFuzzApp& app) {
                if (!app.top<WthdrawalController>(kTab)) openWithdrawalForm(app, true);
                app.driver.tap("确认提现");
            },
        .succeeded =
            [](ReplyFuzzApp& app) {
                // Success needs both the reply's info in the alert and the balance screen back on
                // top of the tab.
                return alertSays(app, "提现申请已提交") && app.top<MinesController>(kTab) != nullptr;
            },
    },
    {
        .name = "WithdrawFormCode",
        .ctl = "sms",
        .act = "send_sms_code",
        .reply = kCodeSent,
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeTab(app, true);
                openWithdrawalForm(app, false);
            },
        .send =
            [](ReplyFuzzApp& app) {
                // No key, even after reopening, means no tap and so no request.
                if (auto key = usableCodeKey<WthdrawalController>(app, openWithdrawalForm))
                    app.driver.tap(*key);
            },
        .succeeded = counting<WthdrawalController>,
    },
    {
        .name = "WithdrawBindFormData",
        .ctl = "biz_withdrawal",
        .act = "bindbank",
        .reply = {{"ctl", "biz_withdrawal"},
                  {"act", "bindbank"},
                  {"mobile", WithdrawShop::kMobile},
                  {"sms_on", "1"}},
        .arrange = [](ReplyFuzzApp& app) { arrangeTab(app, false); },
        .send = [](ReplyFuzzApp& app) { openBindForm(app, false); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                // Code mode and the mobile field both come from the reply's sms_on "1" and mobile.
                auto form = app.top<AddBankController>(kTab);
                return form && form->isCodeMode() && form->mobile.lock()->text() == WithdrawShop::kMobile;
            },
    },
    {
        .name = "WithdrawBind",
        .ctl = "biz_withdrawal",
        .act = "do_bindbank",
        .reply = {{"ctl", "biz_withdrawal"}, {"act", "do_bindbank"}, {"status", 1}, {"info", "绑定成功"}},
        .arrange =
            [](ReplyFuzzApp& app) {
                // Without a card, since openBindForm reaches the form through the balance screen's
                // bind prompt.
                arrangeTab(app, false);
                openBindForm(app, true);
            },
        .send =
            [](ReplyFuzzApp& app) {
                if (!app.top<AddBankController>(kTab)) openBindForm(app, true);
                app.driver.tap("确认绑定");
            },
        .succeeded =
            [](ReplyFuzzApp& app) {
                // As for the withdrawal, the reply's info in the alert and the balance screen on
                // top.
                return alertSays(app, "绑定成功") && app.top<MinesController>(kTab) != nullptr;
            },
    },
    {
        .name = "WithdrawBindCode",
        .ctl = "sms",
        .act = "send_sms_code",
        .reply = kCodeSent,
        .arrange =
            [](ReplyFuzzApp& app) {
                // Same arrangement as the binding case, but the form is left empty, because only
                // the code key is tapped.
                arrangeTab(app, false);
                openBindForm(app, false);
            },
        .send =
            [](ReplyFuzzApp& app) {
                // Reopens a fresh binding form when the current key is still counting down from an
                // earlier send.
                if (auto key = usableCodeKey<AddBankController>(app, openBindForm)) app.driver.tap(*key);
            },
        .succeeded = counting<AddBankController>,
    },
});

}  // namespace
