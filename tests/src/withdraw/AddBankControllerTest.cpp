/*
 * Exercises the bank-card binding form. The bindbank reply's sms_on chooses between code mode,
 * which shows the shop's phone and a code field, and password mode. The bind key checks the fields
 * in order before it sends do_bindbank, and the card field keeps digits grouped by four. After
 * each case the form is popped, so the next case opens a new one that asks for its form data
 * again.
 */
#include "WithdrawFixture.h"
#include "ui/KeyboardView.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// Adds form-data helpers and holds the form under test. form is a shared_ptr, so a form that has
// been popped stays alive for later checks.
class BindForm : public WithdrawFixture {
protected:
    json formData(const json& smsOn) const {
        json reply{{"ctl", "biz_withdrawal"}, {"act", "bindbank"}, {"mobile", WithdrawShop::kMobile}};
        // A discarded json marks that sms_on is left out of the reply entirely, which differs from
        // sending null.
        if (!smsOn.is_discarded()) reply["sms_on"] = smsOn;
        return reply;
    }
    // The form holds its fields weakly, so each call locks anew.
    std::shared_ptr<ui::TextField> card() const { return form->bank_num.lock(); }
    bool tapBind() { return driver.tap("确认绑定"); }
    void fillCard() { WithdrawFixture::fillCard(*form); }

    std::shared_ptr<AddBankController> form;
};

// sms_on counts as on only as the text 1 or the number 1; 0, 2, a missing key and null all give
// password mode. Code mode shows the shop's phone, labels the row as a phone number and puts the
// binding view at y 265 rather than 211. The password field is secure in both modes.
TEST_F(BindForm, TheFormDataReplyChoosesTheMode) {
    launchOnTab();
    const json absent = json::value_t::discarded;
    struct Case {
        const char* name;
        json smsOn;
        bool codeMode;
    } cases[] = {
        {"text 1", "1", true},  {"number 1", 1, true},     {"text 0", "0", false},
        {"text 2", "2", false}, {"absent", absent, false}, {"null", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.replyOnce("biz_withdrawal", "bindbank", formData(c.smsOn));
        form = openBindForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->title(), "银行卡绑定");
        EXPECT_FALSE(hudShowing(*form));
        auto phone = form->mobile.lock();
        auto password = form->admin.lock();
        EXPECT_EQ(form->isCodeMode(), c.codeMode);
        EXPECT_EQ(driver.isVisible(*phone), c.codeMode);
        EXPECT_EQ(phone->text(), c.codeMode ? WithdrawShop::kMobile : "");
        EXPECT_EQ(driver.isVisible(*password), !c.codeMode);
        EXPECT_TRUE(password->isSecureTextEntry());
        EXPECT_EQ(form->phoneStrLabel.lock()->text(), c.codeMode ? "手机号码" : "登录密码");
        EXPECT_EQ(form->bandingView.lock()->frame().y(), c.codeMode ? 265 : 211);
        if (c.smsOn == "0") savePicture("bind-form-password.png");
        // Popping without animation and settling lets the next case open a new form that requests
        // bindbank with its own reply.
        tab().popViewControllerAnimated(false);
        settle();
    }
}

// In both modes each tap alerts the first empty field, in the order bank, card, holder, then code
// or password. Each field is filled only after its tap, so all four taps are refused and
// do_bindbank never goes out.
TEST_F(BindForm, TheBindKeyChecksTheFieldsInOrder) {
    launchOnTab();
    for (const char* smsOn : {"1", "0"}) {
        SCOPED_TRACE(smsOn);
        shop.setSmsOn(smsOn);
        form = openBindForm();
        const bool code = std::string(smsOn) == "1";
        struct Step {
            std::weak_ptr<ui::TextField> field;  // filled after the tap
            const char* text;
            const char* alert;
        } steps[] = {
            {form->bank_name, "中国工商银行", "请输入开户行!"},
            {form->bank_num, "6222000011112222", "请输入卡号!"},
            {form->bank_user, "王小明", "请输入持卡人!"},
            {code ? form->sms_verify : form->admin, "x", code ? "请输入验证码!" : "请输入登录密码!"},
        };
        for (const auto& step : steps) {
            ASSERT_TRUE(tapBind());
            EXPECT_EQ(takeAlert(), step.alert);
            fill(step.field, step.text);
        }
        EXPECT_TRUE(server.requestsFor("biz_withdrawal", "do_bindbank").empty());
        tab().popViewControllerAnimated(false);
        settle();
    }
}

// Until the form data arrives the form acts in password mode; the 400 ms reply then switches it to
// code mode.
TEST_F(BindForm, BeforeTheFormDataArrivesThePasswordIsAskedFor) {
    launchOnTab();
    server.replyOnceRaw("biz_withdrawal", "bindbank",
                        support::Response::slow(std::chrono::milliseconds(400), formData("1")));
    // Pushing the form directly and running only until idle leaves the slow reply pending when the
    // bind key is tapped.
    tab().pushViewController(std::make_shared<AddBankController>(), false);
    driver.runUntilIdle();
    form = top<AddBankController>();
    fillCard();
    ASSERT_TRUE(tapBind());
    EXPECT_EQ(takeAlert(), "请输入登录密码!");
    settle();
    EXPECT_TRUE(form->isCodeMode());
}

// The card field brings up the number pad, with no letters and no decimal point, and keeps only
// digits in groups of four. For example, typing 6222a00001111-2222 keeps 6222000011112222 and
// shows 6222 0000 1111 2222.
TEST_F(BindForm, TheCardNumberIsEditedAsDigitsInGroupsOfFour) {
    launchOnTab();
    form = openBindForm();
    ASSERT_TRUE(driver.tap(*card()));
    auto keys = driver.find<ui::KeyboardView>();
    ASSERT_TRUE(keys && driver.window().isKeyboardVisible());
    EXPECT_TRUE(keys->isNumberPad()) << "the number keyboard, not the letters";
    EXPECT_FALSE(keys->keyWithCap("q"));
    EXPECT_FALSE(keys->keyWithCap(".")) << "a card number has no decimal point";
    ASSERT_TRUE(driver.tapKey("6"));
    ASSERT_TRUE(driver.tapKey("delete"));
    EXPECT_EQ(card()->text(), "");
    ASSERT_TRUE(driver.type("6222a00001111-2222"));
    EXPECT_EQ(card()->text(), "6222 0000 1111 2222") << "letters and signs are not typed";
    savePicture("bind-form-code.png");

    // Backspace over a space deletes the digit before it; typing in the middle regroups.
    card()->setSelectedRange({5, 0});
    ASSERT_TRUE(driver.deleteBackward());
    EXPECT_EQ(card()->text(), "6220 0001 1112 222");
    EXPECT_EQ(card()->selectedRange().location, 3u);
    ASSERT_TRUE(driver.type("9"));
    EXPECT_EQ(card()->text(), "6229 0000 1111 2222");
    EXPECT_EQ(card()->selectedRange().location, 4u);

    // Deleting back to nothing, then a paste.
    card()->setSelectedRange({card()->text().size(), 0});
    ASSERT_TRUE(driver.deleteBackward(25));
    EXPECT_EQ(card()->text(), "");
    // The paste keeps all 19 digits; the field does not cut them at 16.
    card()->insertText("6222 0000-1111 2222 333");
    EXPECT_EQ(card()->text(), "6222 0000 1111 2222 333");
}

// In each confirmation mode, a bind sends the card number without spaces and only the field its
// mode uses. It then alerts success, returns to the tab's root after 500 ms and leaves the shop
// with a card.
TEST_F(BindForm, ABoundCardReturnsToTheTabRootAndSendsTheDigitsAlone) {
    launchOnTab();
    for (const auto& c : kConfirmations) {
        SCOPED_TRACE(c.smsOn);
        shop.unbindCard();
        shop.setSmsOn(c.smsOn);
        form = openBindForm();
        fillCard();
        fill(std::string(c.key) == "sms_verify" ? form->sms_verify : form->admin, c.accepted);
        ASSERT_TRUE(tapBind());
        ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_bindbank"));
        const auto sent = *server.last("biz_withdrawal", "do_bindbank");
        EXPECT_EQ(sent.param("bank_name"), "中国工商银行");
        EXPECT_EQ(sent.param("bank_num"), "6222000011112222");
        EXPECT_EQ(sent.param("bank_user"), "王小明");
        EXPECT_EQ(sent.param(c.key), c.accepted);
        EXPECT_FALSE(sent.has(c.otherKey));
        EXPECT_EQ(takeAlert(), "绑定成功");
        driver.advance(base::Millis{500});
        EXPECT_EQ(tab().viewControllers().size(), 1u);
        EXPECT_TRUE(shop.hasCard());
        server.clearRequests();
    }
}

// Success is judged by the do_bindbank request being answered. Whether act is absent, bindbank or
// null, and with no ctl at all, the form still returns to the root and hides its overlay.
TEST_F(BindForm, ABindingIsKnownByItsRequestWhateverActItEchoes) {
    launchOnTab();
    const json absent = json::value_t::discarded;
    for (const json& act : {absent, json("bindbank"), json(nullptr)}) {
        SCOPED_TRACE(act.dump());
        json granted{{"status", 1}, {"info", "绑定成功"}};
        if (!act.is_discarded()) granted["act"] = act;
        server.replyOnce("biz_withdrawal", "do_bindbank", granted);
        form = openBindForm();
        fillCard();
        fill(form->sms_verify, WithdrawShop::kCode);
        ASSERT_TRUE(tapBind());
        ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_bindbank"));
        EXPECT_EQ(takeAlert(), "绑定成功");
        driver.advance(base::Millis{500});
        EXPECT_EQ(tab().viewControllers().size(), 1u) << "back at the tab's root";
        EXPECT_FALSE(hudShowing(*form));
        server.clearRequests();
    }
}

// A failed bindbank leaves the mode unknown, so the bind key asks for the form data again instead
// of asking for a password the form does not show. After a second failure, showing the form again
// asks a third time, and the typed fields are kept throughout.
TEST_F(BindForm, FormDataThatFailedIsAskedForAgainAndWhatWasTypedStays) {
    launchOnTab();
    shop.setSmsOn("0");
    server.replyOnceRaw("biz_withdrawal", "bindbank", support::Response::error());
    form = openBindForm();
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    fillCard();

    // The bind key asks for the form data again rather than for a password it does not show.
    server.replyOnceRaw("biz_withdrawal", "bindbank", support::Response::error());
    ASSERT_TRUE(tapBind());
    // The 2 is the number of bindbank requests to wait for, since the first one was the failed
    // load.
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "bindbank", 2));
    EXPECT_EQ(takeAlert(), "服务器访问失败") << "not 请输入登录密码!";
    EXPECT_TRUE(server.requestsFor("biz_withdrawal", "do_bindbank").empty());

    // Failed again: the form asks once more when it is shown again.
    tab().pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    tab().popViewControllerAnimated(false);
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "bindbank", 3));
    EXPECT_FALSE(driver.alert());
    EXPECT_TRUE(driver.isVisible(*form->admin.lock())) << "the password mode, as the server says";
    EXPECT_EQ(card()->text(), "6222 0000 1111 2222");
    EXPECT_EQ(form->bank_name.lock()->text(), "中国工商银行");
    EXPECT_EQ(form->bank_user.lock()->text(), "王小明");

    fill(form->admin, WithdrawShop::kPassword);
    ASSERT_TRUE(tapBind());
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_bindbank"));
    // In password mode the password goes out as pwd_verify.
    EXPECT_EQ(server.last("biz_withdrawal", "do_bindbank")->param("pwd_verify"), WithdrawShop::kPassword);
    EXPECT_EQ(takeAlert(), "绑定成功");
}

// While the slow refused reply is pending, a second tap sends nothing. The refusal alerts its info
// and keeps the form and its text, and no card is bound.
TEST_F(BindForm, ARefusedBindingKeepsTheFormAndOneRequestAtATime) {
    launchOnTab();
    shop.unbindCard();
    form = openBindForm();
    fillCard();
    fill(form->sms_verify, "000000");
    server.replyOnceRaw(
        "biz_withdrawal", "do_bindbank",
        support::Response::slow(
            std::chrono::milliseconds(300),
            json{{"ctl", "biz_withdrawal"}, {"act", "do_bindbank"}, {"status", 0}, {"info", "验证码错误"}}));
    ASSERT_TRUE(tapBind());
    ASSERT_TRUE(tapBind());
    settle();
    EXPECT_EQ(server.requestsFor("biz_withdrawal", "do_bindbank").size(), 1u);
    EXPECT_EQ(takeAlert(), "验证码错误");
    EXPECT_EQ(tab().topViewController(), form);
    EXPECT_EQ(card()->text(), "6222 0000 1111 2222");
    EXPECT_FALSE(shop.hasCard());
    EXPECT_FALSE(hudShowing(*form));
}

// The phone field never takes focus, so the code goes to the shop's number. Once sent, the button
// shows a 59-second countdown and is disabled.
TEST_F(BindForm, TheCodeGoesToTheShopsPhoneWhichCannotBeEdited) {
    launchOnTab();
    form = openBindForm();
    ASSERT_TRUE(driver.tap(*form->mobile.lock()));
    EXPECT_NE(driver.firstResponder(), form->mobile.lock().get());

    ASSERT_TRUE(driver.tap(*form->sendyzm.lock()));
    ASSERT_TRUE(waitForRequests("sms", "send_sms_code"));
    EXPECT_EQ(server.last("sms", "send_sms_code")->param("mobile"), WithdrawShop::kMobile);
    EXPECT_EQ(takeAlert(), "验证码已发送");
    EXPECT_EQ(form->sendyzm.lock()->currentTitle(), "重新获取(59)");
    EXPECT_FALSE(form->sendyzm.lock()->isEnabled());
}

// A mobile given as a number, null or object, and an sms_on given as an array or 1.5, must each
// leave the overlay hidden. A transport error alerts and leaves the form in password mode.
TEST_F(BindForm, OddFormDataAndFailuresLeaveAUsableForm) {
    launchOnTab();
    const json odd[] = {
        {{"ctl", "biz_withdrawal"}, {"act", "bindbank"}, {"mobile", 13800000000LL}, {"sms_on", "1"}},
        {{"ctl", "biz_withdrawal"}, {"act", "bindbank"}, {"mobile", nullptr}, {"sms_on", json::array()}},
        {{"ctl", "biz_withdrawal"}, {"act", "bindbank"}, {"mobile", {{"a", 1}}}, {"sms_on", 1.5}},
    };
    for (const auto& reply : odd) {
        SCOPED_TRACE(reply.dump());
        server.replyOnce("biz_withdrawal", "bindbank", reply);
        form = openBindForm();
        EXPECT_FALSE(hudShowing(*form));
        tab().popViewControllerAnimated(false);
        settle();
    }
    server.replyOnceRaw("biz_withdrawal", "bindbank", support::Response::error());
    form = openBindForm();
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    EXPECT_FALSE(hudShowing(*form));
    EXPECT_FALSE(form->isCodeMode());
}

}  // namespace
