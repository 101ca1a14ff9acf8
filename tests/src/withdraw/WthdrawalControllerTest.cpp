/*
 * Drives the withdrawal form (WthdrawalController) through WithdrawFixture. Each test opens the
 * form on the tab, taps its keys through the driver, and checks two things: what the form shows,
 * and what the fake server recorded for the sms/send_sms_code and biz_withdrawal/do_submit pairs.
 * The smsOn argument selects the mode: only "0" gives password mode, and the others give code
 * mode. In code mode the code key asks the server for a code and counts down the lesstime of the
 * reply. Virtual time moves only through driver.advance, so each countdown step is checked at
 * exact seconds, while slow server replies are waited on in real time.
 */
#include "WithdrawFixture.h"

#include "base/RunLoop.h"
#include "ui/KeyboardView.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// Holds the form under test in `form`, which each test sets from openWithdrawalForm. The helpers
// below dereference it, so they only work after that call.
class WithdrawalForm : public WithdrawFixture {
protected:
    // sendyzm is held weakly, so codeKey() only gives a usable key while the form is alive.
    std::shared_ptr<ui::Button> codeKey() const { return form->sendyzm.lock(); }
    std::string codeKeyTitle() const { return codeKey()->currentTitle(); }
    // The code key tapped and its reply handled.
    void requestCode() {
        // Counting this pair's requests first makes requestCode repeatable in one test: it waits
        // for one more send_sms_code than were already recorded, not for a fixed total.
        const auto before = server.requestsFor("sms", "send_sms_code").size();
        ASSERT_TRUE(driver.tap(*codeKey())) << driver.describe();
        ASSERT_TRUE(waitForRequests("sms", "send_sms_code", before + 1));
        EXPECT_EQ(takeAlert(), "验证码已发送");
    }
    void fillForm(const std::string& amount, const std::string& confirmation) {
        fill(form->moneylb, amount);
        fill(form->admine, confirmation);
    }
    bool tapWithdraw() { return driver.tap("确认提现"); }

    std::shared_ptr<WthdrawalController> form;
};

TEST_F(WithdrawalForm, ShowsTheHandedOverShopBalanceAndMode) {
    launchOnTab();
    struct Case {
        const char* smsOn;
        bool passwordMode;
    } cases[] = {{"0", true}, {"1", false}, {"2", false}, {"abc", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smsOn);
        // The second argument is the balance handed to the form; "1234" must come back as the
        // label "1234 元".
        form = openWithdrawalForm(c.smsOn, "1234");
        EXPECT_EQ(form->title(), WithdrawShop::kName);
        auto balance = form->moneyLable.lock();
        EXPECT_EQ(balance->text(), "1234 元");
        ASSERT_TRUE(balance->attributedText());
        const auto& runs = balance->attributedText()->runs;
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].start, 0u);
        // Length 4 from offset 0 covers the digits of "1234"; the space and 元 after them stay
        // outside the enlarged run.
        EXPECT_EQ(runs[0].length, 4u) << "the amount alone is in 26 points";
        EXPECT_EQ(runs[0].font->pointSize(), 26);
        auto field = form->admine.lock();
        EXPECT_EQ(form->admineText.lock()->text(), c.passwordMode ? "密码:" : "验证码:");
        EXPECT_EQ(field->placeholder(), c.passwordMode ? "请输入密码" : "请输入验证码");
        EXPECT_EQ(field->isSecureTextEntry(), c.passwordMode);
        EXPECT_EQ(driver.isVisible(*codeKey()), !c.passwordMode);
        if (std::string(c.smsOn) == "0") savePicture("withdraw-form-password.png");
        // Each case pops its form and settles, so the next case opens a new one from the tab.
        tab().popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(WithdrawalForm, TheCodeKeyCountsDownTheSecondsPartOfLesstime) {
    launchOnTab();
    form = openWithdrawalForm("1");
    // Tracing lesstime 60: the key first reads (0), after one second (59), still reads (0) at
    // second 60 and is usable at 61. Lesstime 59 reads (59), then (58), reads (0) at second 59 and
    // is usable at 60. Lesstime 0 is usable after one second, and -1 starts no countdown.
    struct Case {
        std::int32_t lesstime;
        const char* shownAtOnce;     // after the reply
        const char* shownASecondOn;  // one second later
        int usableAfterSeconds;      // when the key reads "发送验证码" and takes taps again
    } cases[] = {
        {59, "重新获取(59)", "重新获取(58)", 60},
        {60, "重新获取(0)", "重新获取(59)", 61},
        {0, "重新获取(0)", SmsCountdown::kSendTitle, 1},
        {-1, SmsCountdown::kSendTitle, SmsCountdown::kSendTitle, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lesstime);
        // The shop's next send_sms_code reply carries this lesstime.
        shop.setLesstime(c.lesstime);
        requestCode();
        EXPECT_EQ(server.last("sms", "send_sms_code")->param("mobile"), WithdrawShop::kMobile);
        EXPECT_EQ(codeKeyTitle(), c.shownAtOnce);
        // The key stays disabled from the reply until its countdown ends; only lesstime -1 leaves
        // it enabled at once.
        EXPECT_EQ(codeKey()->isEnabled(), c.usableAfterSeconds == 0);
        driver.advance(base::Millis{1000});
        EXPECT_EQ(codeKeyTitle(), c.shownASecondOn);
        if (c.lesstime == 59) savePicture("withdraw-form-countdown.png");
        if (c.usableAfterSeconds > 1) {
            // One second has already passed, so this advance stops one second short of
            // usableAfterSeconds. That is the last moment the key still reads (0) and refuses
            // taps; the final second frees it.
            driver.advance(base::Millis{1000 * (c.usableAfterSeconds - 2)});
            EXPECT_FALSE(codeKey()->isEnabled());
            EXPECT_EQ(codeKeyTitle(), "重新获取(0)");
            driver.advance(base::Millis{1000});
        }
        EXPECT_TRUE(codeKey()->isEnabled());
        EXPECT_EQ(codeKeyTitle(), SmsCountdown::kSendTitle);
        // isCounting false shows the timer itself is gone, not just that the title was reset.
        EXPECT_FALSE(form->countdown()->isCounting());
    }
}

TEST_F(WithdrawalForm, ARefusedCodeRequestShowsWhyAndStartsNothing) {
    launchOnTab();
    form = openWithdrawalForm("1");
    server.replyOnce(
        "sms", "send_sms_code",
        {{"ctl", "sms"}, {"act", "send_sms_code"}, {"status", 0}, {"info", "请稍后再试"}, {"lesstime", 30}});
    ASSERT_TRUE(driver.tap(*codeKey()));
    ASSERT_TRUE(waitForRequests("sms", "send_sms_code"));
    EXPECT_EQ(takeAlert(), "请稍后再试");
    EXPECT_TRUE(codeKey()->isEnabled());
    EXPECT_EQ(codeKeyTitle(), SmsCountdown::kSendTitle);
    EXPECT_FALSE(hudShowing(*form));
}

TEST_F(WithdrawalForm, TheWithdrawKeyEndsTheCountdownAndAFreshOneCountsAlone) {
    launchOnTab();
    form = openWithdrawalForm("1");
    requestCode();
    // 29 seconds into a 59-second countdown leaves 30 on the key.
    driver.advance(base::Millis{29000});
    EXPECT_EQ(codeKeyTitle(), "重新获取(30)");

    // The amount is missing: the check fails, the countdown has ended all the same.
    fill(form->admine, WithdrawShop::kCode);
    ASSERT_TRUE(tapWithdraw());
    EXPECT_EQ(takeAlert(), "请输入完整信息！");
    // The key is back to the send title at once, so the later code request starts from a stopped
    // timer.
    EXPECT_TRUE(codeKey()->isEnabled());
    EXPECT_EQ(codeKeyTitle(), SmsCountdown::kSendTitle);
    EXPECT_TRUE(server.requestsFor("biz_withdrawal", "do_submit").empty());

    // A second code: one timer counts, one second a tick.
    requestCode();
    EXPECT_EQ(codeKeyTitle(), "重新获取(59)");
    driver.advance(base::Millis{1000});
    // With a second timer still alive the key would lose two per second. 58 after one second and
    // 55 after three more show one tick per second.
    EXPECT_EQ(codeKeyTitle(), "重新获取(58)");
    driver.advance(base::Millis{3000});
    EXPECT_EQ(codeKeyTitle(), "重新获取(55)");
}

TEST_F(WithdrawalForm, AnIncompleteFormSendsNothing) {
    launchOnTab();
    struct Case {
        const char* smsOn;
        const char* amount;
        const char* confirmation;
    } cases[] = {{"1", "", ""}, {"1", "100", ""}, {"1", "", "246810"}, {"0", "100", ""}, {"0", "", "pw"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.smsOn) + "/" + c.amount + "/" + c.confirmation);
        form = openWithdrawalForm(c.smsOn);
        // Empty strings leave the field untouched, so only the given fields are filled.
        if (*c.amount) fill(form->moneylb, c.amount);
        if (*c.confirmation) fill(form->admine, c.confirmation);
        ASSERT_TRUE(tapWithdraw());
        EXPECT_EQ(takeAlert(), "请输入完整信息！");
        tab().popViewControllerAnimated(false);
        settle();
    }
    // Checked once after all cases: none of them may have reached do_submit.
    EXPECT_TRUE(server.requestsFor("biz_withdrawal", "do_submit").empty());
}

TEST_F(WithdrawalForm, TheAmountFieldTakesWhatAnAmountHoldsOnTheNumberKeyboard) {
    launchOnTab();
    form = openWithdrawalForm("1");
    auto amount = form->moneylb.lock();
    ASSERT_TRUE(driver.tap(*amount));
    auto keys = driver.find<ui::KeyboardView>();
    ASSERT_TRUE(keys && driver.window().isKeyboardVisible());
    EXPECT_TRUE(keys->isNumberPad()) << "no letter keyboard over 确认提现";
    EXPECT_FALSE(keys->keyWithCap("q"));
    // Typing 1, . and 5 and then three deletes leaves the field empty, so the pad's keys write
    // into the amount field and nowhere else.
    ASSERT_TRUE(driver.tapKey("1"));
    ASSERT_TRUE(driver.tapKey("."));
    ASSERT_TRUE(driver.tapKey("5"));
    EXPECT_EQ(amount->text(), "1.5");
    savePicture("withdraw-form-number-keyboard.png");
    ASSERT_TRUE(driver.tapKey("delete"));
    ASSERT_TRUE(driver.tapKey("delete"));
    ASSERT_TRUE(driver.tapKey("delete"));
    EXPECT_EQ(amount->text(), "");

    // The table covers the field's limits: "12345678901" keeps ten digits and drops the eleventh.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"12ab3", "123"},         // letters are not typed
        {"100.505", "100.50"},    // two decimals at most
        {"1.2.3", "1.23"},        // one decimal point
        {"12345678901", "1234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty field, so the limits apply to the typed text alone.
        amount->setText("");
        ASSERT_TRUE(driver.type(c.typed));
        EXPECT_EQ(amount->text(), c.shown);
    }
    amount->setText("");
    driver.window().insertText("￥1,000.5元");  // a paste keeps what an amount holds
    EXPECT_EQ(amount->text(), "1000.5");
    ASSERT_TRUE(driver.tap("完成"));
    driver.advance(base::Millis{300});
}

TEST_F(WithdrawalForm, AGrantedWithdrawalReturnsToTheTabRootAndSaysSo) {
    launchOnTab();
    // Each confirmation case gives the smsOn value, the accepted text and the form key it must be
    // sent under. otherKey, the key of the other mode, must be absent.
    for (const auto& c : kConfirmations) {
        SCOPED_TRACE(c.smsOn);
        shop.setSmsOn(c.smsOn);
        form = openWithdrawalForm(c.smsOn);
        fillForm("100.5", c.accepted);
        ASSERT_TRUE(tapWithdraw());
        ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit"));
        const auto sent = *server.last("biz_withdrawal", "do_submit");
        EXPECT_EQ(sent.param("money"), "100.5");
        EXPECT_EQ(sent.param(c.key), c.accepted);
        EXPECT_FALSE(sent.has(c.otherKey));
        // Half a second of virtual time lets the form return to the tab's root before the
        // controller count is read.
        driver.advance(base::Millis{500});
        EXPECT_EQ(tab().viewControllers().size(), 1u) << "back at the tab's root";
        EXPECT_EQ(takeAlert(), "提现申请已提交");
        server.clearRequests();
    }
    // The balance starts at 123450 cents, and each granted 100.5 costs 10050 cents. The
    // expectation assumes two granted cases, leaving 103350.
    EXPECT_EQ(shop.balanceCents(), 123450 - 2 * 10050);
}

TEST_F(WithdrawalForm, AGrantIsKnownByItsRequestWhateverActItEchoes) {
    launchOnTab();
    // A discarded json value marks the case where the reply has no act key at all, as distinct
    // from act null.
    const json absent = json::value_t::discarded;
    struct Case {
        const char* name;
        json act;
    } cases[] = {{"no act", absent}, {"the code request's act", "send_sms_code"}, {"null", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json granted{{"status", 1}, {"info", "提现申请已提交"}};
        if (!c.act.is_discarded()) granted["act"] = c.act;
        server.replyOnce("biz_withdrawal", "do_submit", granted);
        form = openWithdrawalForm("1");
        fillForm("10", WithdrawShop::kCode);
        ASSERT_TRUE(tapWithdraw());
        ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit"));
        driver.advance(base::Millis{500});
        EXPECT_EQ(takeAlert(), "提现申请已提交");
        EXPECT_EQ(tab().viewControllers().size(), 1u) << "the granted form is gone, and \"10\" with it";
        EXPECT_FALSE(hudShowing(*form));
        EXPECT_FALSE(driver.tap("确认提现")) << "no key is left to send it a second time";
        settle();
        // Exactly one do_submit per case shows the grant was recognised with a missing, foreign or
        // null act.
        EXPECT_EQ(server.requestsFor("biz_withdrawal", "do_submit").size(), 1u);
        server.clearRequests();
    }
}

TEST_F(WithdrawalForm, ARefusalOrAFailureKeepsTheFormAndItsInput) {
    launchOnTab();
    form = openWithdrawalForm("1");
    // This test expects the shop to refuse 99999 with 余额不足.
    fillForm("99999", WithdrawShop::kCode);
    ASSERT_TRUE(tapWithdraw());
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit"));
    EXPECT_EQ(takeAlert(), "余额不足");

    // The second attempt gets a 500 error body, which the form must report as a failed access
    // rather than a refusal.
    server.replyOnceRaw("biz_withdrawal", "do_submit", support::Response::error());
    ASSERT_TRUE(tapWithdraw());
    // The total for the pair is now two: the refused attempt and this one.
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit", 2));
    EXPECT_EQ(takeAlert(), "服务器访问失败");

    // After both answers the form is still on top, both inputs are intact and no progress
    // indicator is left.
    EXPECT_EQ(tab().topViewController(), form);
    EXPECT_EQ(form->moneylb.lock()->text(), "99999");
    EXPECT_EQ(form->admine.lock()->text(), WithdrawShop::kCode);
    EXPECT_FALSE(hudShowing(*form));
}

TEST_F(WithdrawalForm, KeysSendNothingMoreWhileTheirRequestIsInFlight) {
    launchOnTab();
    form = openWithdrawalForm("1");
    // A 300 ms real-time delay keeps the code request in flight while the second tap lands.
    server.replyOnceRaw("sms", "send_sms_code",
                        support::Response::slow(std::chrono::milliseconds(300), json{{"ctl", "sms"},
                                                                                     {"act", "send_sms_code"},
                                                                                     {"status", 1},
                                                                                     {"info", "验证码已发送"},
                                                                                     {"lesstime", 59}}));
    ASSERT_TRUE(driver.tap(*codeKey()));
    ASSERT_TRUE(driver.tap(*codeKey()));
    settle();
    // The tap made during the request sent nothing.
    EXPECT_EQ(server.requestsFor("sms", "send_sms_code").size(), 1u);
    EXPECT_EQ(takeAlert(), "验证码已发送");

    fillForm("100", WithdrawShop::kCode);
    server.replyOnceRaw(
        "biz_withdrawal", "do_submit",
        support::Response::slow(
            std::chrono::milliseconds(300),
            json{{"ctl", "biz_withdrawal"}, {"act", "do_submit"}, {"status", 0}, {"info", "验证码错误"}}));
    ASSERT_TRUE(tapWithdraw());
    ASSERT_TRUE(tapWithdraw());
    settle();
    EXPECT_EQ(server.requestsFor("biz_withdrawal", "do_submit").size(), 1u);
    EXPECT_EQ(takeAlert(), "验证码错误");

    // Answered, the key sends again.
    ASSERT_TRUE(tapWithdraw());
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit", 2));
}

TEST_F(WithdrawalForm, TheCountdownEndsWithItsForm) {
    launchOnTab();
    // A weak_ptr observes the form without keeping it alive.
    std::weak_ptr<WthdrawalController> gone;
    {
        form = openWithdrawalForm("1");
        requestCode();
        EXPECT_TRUE(form->countdown()->isCounting());
        gone = form;
        // Resetting the fixture's reference leaves the tab as the only visible owner.
        form.reset();
    }
    // Popping drops the tab's reference. Advancing a second afterwards would fire any timer still
    // holding the form, so expiry shows the countdown did not keep it.
    tab().popViewControllerAnimated(false);
    settle();
    driver.advance(base::Millis{1000});
    EXPECT_TRUE(gone.expired()) << "no timer keeps the closed form";
}

}  // namespace
