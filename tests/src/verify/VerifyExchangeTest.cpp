/*
 * Drives the verification screen against the DemoShop content (shop) on the fake server. A verify
 * tap sends the mode's check with location_id and the code. A group-buy reply with a usable count
 * opens a use-count pop-up, and the other two modes confirm in an alert before their use is sent.
 * The tests cover refusals, the session gate, the progress overlay on every reply path, one
 * exchange at a time, ignoring clicks that began before a pop-up or alert appeared, and cutting
 * long texts. Most tests launch signed in, type on the pad, tap, settle, then read the requests
 * the server saw and the shop's state.
 */
#include "VerifyFixture.h"

#include "base/Text.h"
#include "core/MyTool.h"
#include "kit/ProgressHUD.h"
#include "shell/Dock.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

class VerifyExchangeTest : public VerifyFixture {
protected:
    // A group-buy check of `code` answered: the pop-up (or an alert) is up.
    void check(const std::string& code) {
        // The code is typed on the pad and verify tapped. Settle lets the reply be handled, so the
        // pop-up or alert is in place when this returns.
        pad(code);
        tapVerify();
        settle();
    }
    std::string popLabel(const std::string& outlet) const { return popOutlet<ui::Label>(outlet)->text(); }
    bool plusOn() const { return popOutlet<ui::Button>("addBtn")->isEnabled(); }
    bool minusOn() const { return popOutlet<ui::Button>("minusBtn")->isEnabled(); }
    // The last group-buy use the server received.
    void expectCouponUse(const std::string& location, const std::string& password, const std::string& count) {
        // last() gives the most recent use_coupon request. The ASSERT stops the helper when none
        // was sent.
        const auto use = server.last("biz_dealv", "use_coupon");
        ASSERT_TRUE(use);
        EXPECT_EQ(use->param("location_id"), location);
        EXPECT_EQ(use->param("coupon_pwd"), password);
        EXPECT_EQ(use->param("coupon_use_count"), count);
    }
    // The dimming view lies over the whole window, bars and dock included.
    bool dimmed() const {
        auto dim = screen()->dimmingView();
        // True only when the dimming view is a direct subview of the window and covers its full
        // bounds, which puts the bars and the dock beneath it.
        return dim && dim->superview() == &driver.window() && dim->frame() == driver.window().bounds();
    }
};

TEST_F(VerifyExchangeTest, AGroupBuyCheckOpensThePopUpAndTheChosenCountIsUsed) {
    launchSignedIn();
    check("123456789012");
    const auto sent = server.last("biz_dealv", "check_coupon");
    ASSERT_TRUE(sent);
    // 101 is the first of the default stores, the one the screen starts on.
    EXPECT_EQ(sent->param("location_id"), "101");
    EXPECT_EQ(sent->param("coupon_pwd"), "123456789012");

    ASSERT_TRUE(popUpShown());
    EXPECT_EQ(popOutlet<ui::TextView>("infoText")->text(), "双人超值套餐：该团购劵还可使用3次");
    EXPECT_EQ(popLabel("maxNumLabel"), "3");
    EXPECT_EQ(popLabel("selectNumLabel"), "1");
    // The pop-up opens at 1. Minus is off there and plus is on because 3 uses are left.
    EXPECT_FALSE(minusOn());
    EXPECT_TRUE(plusOn());
    EXPECT_TRUE(dimmed());
    savePicture("verify-popup.png");

    // Once the pop-up is there, the dimming view takes the taps meant for the pad.
    driver.waitForPresentation();
    // The tap is delivered, but to the dimming view, so the field keeps all 12 digits in groups of
    // four.
    EXPECT_TRUE(driver.tap(*screen()->_delBtn));
    EXPECT_EQ(field(), "1234 5678 9012");

    struct Step {
        const char* key;
        const char* shown;
        bool plus, minus;
    } steps[] = {
        {"+", "2", true, true}, {"+", "3", false, true}, {"+", "3", false, true}, {"−", "2", true, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + s.shown);
        tapPopUp(s.key);
        EXPECT_EQ(popLabel("selectNumLabel"), s.shown);
        EXPECT_EQ(plusOn(), s.plus);
        EXPECT_EQ(minusOn(), s.minus);
    }

    // The use closes the pop-up and the dimming at once. The HUD shows until the reply, which
    // carries the chosen count of 2.
    tapPopUp("使用");
    EXPECT_FALSE(popUpShown());
    EXPECT_FALSE(dimmed());
    EXPECT_TRUE(hudShowing());
    settle();
    expectCouponUse("101", "123456789012", "2");
    EXPECT_EQ(takeAlert(), "验证成功，本次使用2次，还可使用1次");
    // A group-buy use empties the field. Discount and event uses keep it, as the next test checks.
    EXPECT_EQ(field(), "");
    EXPECT_EQ(shop.usesLeft("123456789012"), 1);
    EXPECT_FALSE(hudShowing());
    EXPECT_FALSE(log.contains("123456789012")) << "the password never reaches the log";
}

TEST_F(VerifyExchangeTest, ARefusedCheckShowsTheServersTextAndCancelSendsNothing) {
    launchSignedIn();
    check("777788889999");
    // 777788889999 has 0 uses in DemoShop, so the server refuses with the used-up text and no
    // pop-up opens.
    EXPECT_EQ(takeAlert(), "该团购劵已使用完");
    EXPECT_FALSE(popUpShown());

    // Fourteen deletes clear the 12 digits and the 2 spaces of "7777 8888 9999".
    tapDelete(14);
    check("444455556666");
    ASSERT_TRUE(popUpShown());
    EXPECT_EQ(popLabel("maxNumLabel"), "1");
    EXPECT_FALSE(plusOn()) << "one use: nothing to add";
    // With one use, the count starts at the maximum and the minimum together, so both keys are
    // off.
    EXPECT_FALSE(minusOn());
    tapPopUp("取消");
    settle();
    EXPECT_FALSE(popUpShown());
    EXPECT_FALSE(dimmed());
    EXPECT_TRUE(server.requestsFor("biz_dealv", "use_coupon").empty());
    EXPECT_EQ(field(), "4444 5555 6666");
    pad("0");
    // Cancel keeps the code, and the pad takes input again, but a 13th digit is not accepted.
    EXPECT_EQ(field(), "4444 5555 6666") << "the pad is usable again and the code is full";
}

TEST_F(VerifyExchangeTest, DiscountCouponsAndEventSignUpsAreConfirmedInAnAlert) {
    launchSignedIn();
    struct Case {
        int mode;
        const char* module;
        const char* checkAct;
        const char* useAct;
        const char* key;
        const char* serial;
        const char* shown;
        const char* checked;
        const char* used;
    } cases[] = {
        {1, "biz_youhuiv", "check_youhui", "use_youhui", "youhui_sn", "222200000001", "2222 0000 0001",
         "满100减20优惠劵：该优惠劵可以使用", "验证成功，优惠劵已使用"},
        {2, "biz_eventv", "check_event", "use_event", "event_sn", "333300000001", "3333 0000 0001",
         "周末亲子烘焙课：该活动报名可以验证", "验证成功，活动报名已验证"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        chooseMode(c.mode);
        tapDelete(14);
        pad(c.serial);
        // The first pass answers 取消 and the second 确定. That gives two checks but, as the count
        // below shows, a single use.
        for (const char* answer : {"取消", "确定"}) {
            tapVerify();
            settle();
            auto alert = driver.alert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "确认使用");
            EXPECT_EQ(alert->message, c.checked);
            EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
            EXPECT_EQ(server.last(c.module, c.checkAct)->param(c.key), c.serial);
            ASSERT_TRUE(driver.tapAlertButton(answer));
            settle();
        }
        const auto uses = server.requestsFor(c.module, c.useAct);
        ASSERT_EQ(uses.size(), 1u) << "取消 sends nothing";
        EXPECT_EQ(uses[0].param(c.key), c.serial);
        EXPECT_EQ(uses[0].param("location_id"), "101");
        EXPECT_EQ(takeAlert(), c.used);
        // Unlike a group-buy use, these uses leave the code in the field.
        EXPECT_EQ(field(), c.shown) << "the field keeps the code";
        EXPECT_TRUE(shop.isUsed(c.module, c.serial));
    }
}

TEST_F(VerifyExchangeTest, ARepliesWithoutAValidSessionPresentTheSignInScreenOnly) {
    launchSignedIn();
    // biz_user_status 0, missing, and the string "0" must all be treated as no valid session.
    for (const json& status : {json(0), json(nullptr), json("0")}) {
        SCOPED_TRACE(status.dump());
        json reply{{"ctl", "biz_dealv"},
                   {"act", "check_coupon"},
                   {"status", 1},
                   {"info", "ok"},
                   {"data", {{"count", 3}}}};
        // The null case leaves the key out entirely.
        if (!status.is_null()) reply["biz_user_status"] = status;
        server.replyOnce("biz_dealv", "check_coupon", reply);
        tapDelete(14);
        check("123456789012");
        EXPECT_FALSE(popUpShown());
        EXPECT_FALSE(driver.alert());
        auto top = std::dynamic_pointer_cast<ui::NavigationController>(driver.topViewController());
        // The only thing on top must be the sign-in screen: no pop-up and no alert, although
        // status is 1 and the count is 3.
        ASSERT_TRUE(top && top->viewControllers().front()->className() == "LoginController");
        // Dismissed without animation, so the next round starts from the verification screen.
        top->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(VerifyExchangeTest, TheOverlayIsHiddenOnEveryReplyPath) {
    launchSignedIn();
    using support::Response;
    struct Case {
        const char* what;
        Response response;
    } cases[] = {
        {"refused", Response::json({{"ctl", "biz_dealv"},
                                    {"act", "check_coupon"},
                                    {"biz_user_status", 1},
                                    {"status", 0},
                                    {"info", "no"}})},
        {"other module", Response::json({{"ctl", "biz_more"}, {"biz_user_status", 1}})},
        {"sign-in needed", Response::json({{"ctl", "biz_dealv"}, {"act", "check_coupon"}})},
        {"status 500", Response::error(500)},
        {"dropped", Response::dropConnection()},
        {"not JSON", Response::notJson()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.replyOnceRaw("biz_dealv", "check_coupon", c.response);
        tapDelete(14);
        // Only four digits are typed. The reply is scripted anyway, so the tests do not depend on
        // the code being complete.
        pad("1234");
        tapVerify();
        EXPECT_TRUE(hudShowing());
        settle();
        EXPECT_FALSE(hudShowing());
        // The HUD must go and the exchange must end on every path, or the verify key would stay
        // dead.
        EXPECT_FALSE(screen()->isExchangeInFlight()) << "the verify key works again";
        while (driver.alert()) takeAlert();
        // The "sign-in needed" case leaves the sign-in screen on top, and it is dismissed before
        // the next case.
        if (auto top = std::dynamic_pointer_cast<ui::NavigationController>(driver.topViewController())) {
            top->dismissViewControllerAnimated(false);
            settle();
        }
    }
    // A check that opens the pop-up, its use, and a store list.
    tapDelete(14);
    check("123456789012");
    EXPECT_FALSE(hudShowing());
    tapPopUp("使用");
    settle();
    EXPECT_FALSE(hudShowing());
    takeAlert();
    chooseMode(1);
    EXPECT_FALSE(hudShowing());
}

// --- One verification at a time

TEST_F(VerifyExchangeTest, ADoubleTapOnVerifySendsOneCheckAndOpensOnePopUp) {
    launchSignedIn();
    pad("123456789012");
    tapVerify();
    // The second tap comes before any reply. It must send no second check and open no second
    // pop-up.
    tapVerify();
    settle();
    EXPECT_EQ(server.requestsFor("biz_dealv", "check_coupon").size(), 1u);
    ASSERT_TRUE(popUpShown());
    EXPECT_TRUE(dimmed());

    tapPopUp("使用");
    // A verify tap during the use must send no check.
    tapVerify();  // while the use is in flight
    settle();
    EXPECT_EQ(server.requestsFor("biz_dealv", "check_coupon").size(), 1u);
    EXPECT_EQ(server.requestsFor("biz_dealv", "use_coupon").size(), 1u);
    takeAlert();
    EXPECT_FALSE(dimmed());
    pad("1");
    // After the use's alert nothing covers the pad, so the digit reaches the field, which the use
    // had emptied.
    EXPECT_EQ(field(), "1") << "nothing is left over the pad";

    // The same for a confirmation: one check, one alert, one use.
    chooseMode(1);
    tapDelete();
    pad("222200000001");
    tapVerify();
    tapVerify();
    settle();
    EXPECT_EQ(server.requestsFor("biz_youhuiv", "check_youhui").size(), 1u);
    // The double tap in this mode also yields one check and one confirmation alert.
    EXPECT_EQ(driver.alertCount(), 1u);
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    settle();
    EXPECT_EQ(server.requestsFor("biz_youhuiv", "use_youhui").size(), 1u);
}

TEST_F(VerifyExchangeTest, AModeChosenAgainWhileItsStoreListIsUnderWayAsksOnce) {
    launchSignedIn();
    // The store list for the discount coupon mode answers 1000 ms late with a single store, 201.
    server.replyOnceRaw(
        "biz_youhuiv", "",
        support::Response::slow(1000ms, json{{"ctl", "biz_youhuiv"},
                                             {"biz_user_status", 1},
                                             {"is_auth", 1},
                                             {"location_list", {{{"id", 201}, {"name", "柜台"}}}}}));
    // Three choices of the mode before the answer arrives must share one store-list request.
    for (int choice = 0; choice < 3; ++choice) {
        ASSERT_TRUE(tapBarButton(false));
        ASSERT_TRUE(driver.tap(*screen()->youhuiBtn));
    }
    settle();
    EXPECT_EQ(server.requestsFor("biz_youhuiv", "").size(), 1u);
    EXPECT_EQ(screen()->location_id(), "201") << "the one answer serves every choice";
    chooseMode(1);
    // Once the list has been answered, choosing the mode again sends a fresh request.
    EXPECT_EQ(server.requestsFor("biz_youhuiv", "").size(), 2u) << "answered, the key asks again";
}

// A click meant for the verify key never reaches the pop-up's use key, which opens on top of
// it: the pop-up takes no touch that began before it appeared, nor any during its appearance.
TEST_F(VerifyExchangeTest, FurtherClicksOnVerifyNeverReachTheUseKeyThatOpensBeneathThem) {
    launchSignedIn();
    struct Case {
        const char* what;
        const char* code;
        // The first click comes before the reply, and each gap is waited before the next click on
        // the same spot.
        std::vector<int> gaps;    // ms between the clicks after the first
        bool pressedBeforeReply;  // the second press comes down while the check is under way
    } cases[] = {
        {"a double click 80 ms apart", "123456789012", {80}, false},
        {"a double click 300 ms apart", "123456789012", {300}, false},
        {"a triple click within 150 ms", "444455556666", {75, 75}, false},
        {"a press before the pop-up, released on it", "123456789012", {80}, true},
    };
    std::size_t checks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tapDelete(14);
        pad(c.code);
        const gfx::Point verify = driver.centerOf(key(VerifysController::kVerifyKeyTag));
        driver.tapAt(verify);
        // The press comes down before settle, so the pop-up appears while it is held. It is
        // released over the pop-up below.
        if (c.pressedBeforeReply) driver.touchDown(verify);
        settle();  // a quick server: the pop-up opens before the next click
        ASSERT_TRUE(popUpShown());
        auto pop = popOutlet<ui::View>("popView");
        // The pop-up lies under the verify key, so only when each touch began, not where it
        // landed, keeps it from the use key.
        ASSERT_TRUE(driver.window().hitTest(verify)->isDescendantOfView(pop.get()))
            << "the pop-up lies under the verify key";
        for (int gap : c.gaps) {
            driver.advance(base::Millis{gap});
            if (c.pressedBeforeReply) {
                driver.touchUp(verify);
            } else {
                driver.tapAt(verify);
            }
            settle();
        }
        // One check per case and not a single use: the extra clicks reach nothing.
        EXPECT_EQ(server.requestsFor("biz_dealv", "check_coupon").size(), ++checks);
        EXPECT_TRUE(server.requestsFor("biz_dealv", "use_coupon").empty());
        EXPECT_TRUE(popUpShown()) << "the clerk still chooses";
        EXPECT_EQ(popLabel("selectNumLabel"), "1");
        tapPopUp("取消");
    }

    // The confirmation alert: a click 80 ms after it appeared, where its 确定 lies, is no
    // answer; the clerk's own tap once it is there is.
    chooseMode(1);
    tapDelete(14);
    pad("222200000001");
    tapVerify();
    settle();
    ASSERT_TRUE(driver.alert());
    // The second button of the confirmation alert, 确定.
    auto confirm = driver.alert()->view->buttons().at(1);
    driver.advance(base::Millis{80});
    // A click 80 ms after the alert appeared, where 确定 lies, must leave the alert up and send no
    // use.
    driver.tapAt(driver.centerOf(*confirm));
    settle();
    EXPECT_TRUE(driver.alert());
    EXPECT_TRUE(server.requestsFor("biz_youhuiv", "use_youhui").empty());
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    settle();
    EXPECT_EQ(server.requestsFor("biz_youhuiv", "use_youhui").size(), 1u);
}

TEST_F(VerifyExchangeTest, TheUseCarriesWhatWasCheckedWhateverTheScreenShowsSince) {
    // The discount coupon mode gets store 201, so switching to it changes location_id away from
    // the 101 that was checked.
    shop.setStores(DemoShop::kYouhui, {{201, "巷口小馆（优惠劵柜台）"}});
    launchSignedIn();
    server.replyOnceRaw("biz_dealv", "check_coupon",
                        support::Response::slow(1000ms, json{{"ctl", "biz_dealv"},
                                                             {"act", "check_coupon"},
                                                             {"biz_user_status", 1},
                                                             {"status", 1},
                                                             {"info", "双人超值套餐：该团购劵还可使用3次"},
                                                             {"data", {{"count", 3}}}}));
    pad("123456789012");
    tapVerify();
    // The progress overlay lets touches through: while the check is under way the clerk
    // types another code and switches to the discount-coupon mode, whose store is another.
    tapDelete(14);
    pad("4444");
    ASSERT_TRUE(tapBarButton(false));
    ASSERT_TRUE(driver.tap(*screen()->youhuiBtn));
    settle();
    // The switch took effect before the slow check reply arrived, and the pop-up still opens from
    // that reply.
    ASSERT_EQ(screen()->location_id(), "201");
    ASSERT_TRUE(popUpShown()) << "the reply answers the check that was sent";
    tapPopUp("+");
    tapPopUp("使用");
    settle();
    // The use carries store 101, the first code and the count of 2 chosen, not the store or the
    // partial code now on screen.
    expectCouponUse("101", "123456789012", "2");
    EXPECT_EQ(takeAlert(), "验证成功，本次使用2次，还可使用1次");
    // The use's reply does not switch the screen back to the group-buy mode.
    EXPECT_EQ(screen()->currentVerify(), 1) << "the screen stays in the mode the clerk chose";
    EXPECT_EQ(screen()->title(), "优惠劵验证");
    EXPECT_EQ(field(), "4444 ") << "the field shows another code: it is not emptied";
}

TEST_F(VerifyExchangeTest, WhileThePopUpOrTheConfirmationIsOpenTheBarsAndTheDockTakeNoTaps) {
    launchSignedIn();
    struct Case {
        const char* what;
        int mode;
        const char* code;
    } cases[] = {
        {"the use-count pop-up", 0, "123456789012"},
        {"the confirmation alert", 1, "222200000001"},
    };
    auto dock = appDelegate()->mainController()->dock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case switches to mode 1 only once, since the first leaves the screen in mode
        // 0.
        if (c.mode != screen()->currentVerify()) chooseMode(c.mode);
        tapDelete(14);
        check(c.code);
        auto open = [&] { return c.mode == 0 ? popUpShown() : driver.alert().has_value(); };
        ASSERT_TRUE(open());
        // Waits until the pop-up or alert has finished appearing, so the taps below are not
        // ignored merely for starting during the appearance.
        driver.waitForPresentation();
        // tapBarButton and the dock tap report the tap as delivered, yet nothing reacts: no scan
        // screen, no menu, and the dock stays on tab 0.
        EXPECT_TRUE(tapBarButton(true));   // the scan key
        EXPECT_TRUE(tapBarButton(false));  // the mode menu key
        EXPECT_TRUE(driver.tap(*dock->subviews()[4]));
        EXPECT_EQ(tab().topViewController(), screen()) << "no scan screen was pushed";
        EXPECT_TRUE(screen()->_verifyMenuListView->isHidden());
        EXPECT_EQ(dock->selectedIndex(), 0);
        EXPECT_TRUE(open());
        if (c.mode == 0) {
            EXPECT_TRUE(dimmed());
            tapPopUp("取消");
            EXPECT_FALSE(dimmed());
        } else {
            ASSERT_TRUE(driver.tapAlertButton("取消"));
        }
        settle();
        EXPECT_FALSE(open());
        EXPECT_TRUE(screen()->_verifyMenuListView->isHidden()) << "no menu is left behind";
        // After closing, the menu key opens the menu and a second tap hides it again.
        EXPECT_TRUE(tapBarButton(false));
        EXPECT_FALSE(screen()->_verifyMenuListView->isHidden()) << "the bar works again";
        EXPECT_TRUE(tapBarButton(false));
        EXPECT_TRUE(screen()->_verifyMenuListView->isHidden());
    }
}

TEST_F(VerifyExchangeTest, TheSignInScreenOverAnOpenPopUpClosesItAndLeavesNothingToUse) {
    launchSignedIn();
    check("123456789012");
    ASSERT_TRUE(popUpShown());
    // Presenting the sign-in screen must close the pop-up and forget the checked code. That holds
    // even after the sign-in screen is dismissed again.
    screen()->presentLoginScreen();  // as a reply asking for a sign-in does
    driver.topViewController()->dismissViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(popUpShown());
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(screen()->checkedCode().has_value());
    // The use action is called directly, as a late tap would. With no checked code it sends
    // nothing.
    screen()->useBtnAction(nullptr);  // a stray use key sends nothing
    settle();
    EXPECT_TRUE(server.requestsFor("biz_dealv", "use_coupon").empty());
}

TEST_F(VerifyExchangeTest, ACheckReplyIsReadAsTheAnswerToItsOwnCheckWhateverItEchoes) {
    launchSignedIn();
    // The group-buy check answered with another mode's echo and no count: it answers the
    // group-buy check all the same, which has nothing left to use.
    server.replyOnce("biz_dealv", "check_coupon",
                     {{"ctl", "biz_youhuiv"},
                      {"act", "check_youhui"},
                      {"biz_user_status", 1},
                      {"status", 1},
                      {"info", "满100减20优惠劵：该优惠劵可以使用"}});
    // The reply is read as the answer to the group-buy check although it echoes the discount
    // coupon mode. Without a count, its info goes into an alert and no confirmation opens.
    check("123456789012");
    EXPECT_EQ(takeAlert(), "满100减20优惠劵：该优惠劵可以使用");
    EXPECT_FALSE(popUpShown()) << "no confirmation of another mode opens";
    // Nothing is typed, and the code from the first check is still in the field. So this verifies
    // it again and gets DemoShop's normal answer with 3 uses.
    check("");
    EXPECT_TRUE(popUpShown()) << "the next check is answered as usual";
}

TEST_F(VerifyExchangeTest, ACountBelowOneShowsTheTextAndOpensNoPopUp) {
    launchSignedIn();
    struct Case {
        const char* what;
        json data;
        bool opens;
    } cases[] = {
        {"0", {{"count", 0}}, false},
        {"negative", {{"count", -2}}, false},
        {"text", {{"count", "abc"}}, false},
        {"no count", json::object(), false},
        {"no data", nullptr, false},
        {"data not an object", json::array({3}), false},
        {"count as text", {{"count", "2"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json reply{{"ctl", "biz_dealv"},
                   {"act", "check_coupon"},
                   {"biz_user_status", 1},
                   {"status", 1},
                   {"info", "该团购劵没有可使用的次数"}};
        if (!c.data.is_null()) reply["data"] = c.data;
        server.replyOnce("biz_dealv", "check_coupon", reply);
        tapDelete(14);
        check("123456789012");
        EXPECT_EQ(popUpShown(), c.opens);
        if (c.opens) {
            // The text "2" becomes a maximum of 2, so one plus reaches it and turns plus off.
            EXPECT_EQ(popLabel("maxNumLabel"), "2");
            tapPopUp("+");
            EXPECT_FALSE(plusOn());
            tapPopUp("取消");
        } else {
            EXPECT_EQ(takeAlert(), "该团购劵没有可使用的次数");
        }
    }
}

TEST_F(VerifyExchangeTest, APictureOfTheScreenWithACodeTyped) {
    launchSignedIn();
    // Ten digits show as "1234 5678 90", in groups of four. The 400 ms advance comes before the
    // picture is saved.
    pad("1234567890");
    driver.advance(base::Millis{400});
    savePicture("verify-code.png");
    EXPECT_EQ(field(), "1234 5678 90");
}

TEST_F(VerifyExchangeTest, LongReplyTextsAreCutBeforeTheyAreLaidOut) {
    // Far more text than a screen can show.
    std::string huge;
    // One hundred thousand characters of one UTF-16 unit each.
    for (int i = 0; i < 100000; ++i) huge += "长";
    const auto shownCut = [&](const std::string& text) {
        // A cut text is exactly MyTool::kShownTextLength units, ends with "…" and keeps the start
        // of the original.
        return base::utf16Length(text) == MyTool::kShownTextLength && base::endsWith(text, "…") &&
               base::startsWith(text, "长长长");
    };
    shop.setStores(DemoShop::kDeal, {{101, huge}});
    launchSignedIn();
    // The store name from the store list is cut as well.
    EXPECT_TRUE(shownCut(storeTitle()));

    const json check = {{"ctl", "biz_dealv"}, {"act", "check_coupon"}, {"biz_user_status", 1}};
    json accepted = check;
    accepted.update({{"status", 1}, {"info", huge}, {"data", {{"count", 2}}}});
    server.replyOnce("biz_dealv", "check_coupon", accepted);
    // this-> is needed because the local json named check hides the member function.
    this->check("123456789012");
    ASSERT_TRUE(popUpShown());
    EXPECT_TRUE(shownCut(popOutlet<ui::TextView>("infoText")->text()));
    tapPopUp("取消");

    json refused = check;
    refused.update({{"status", 0}, {"info", huge}});
    server.replyOnce("biz_dealv", "check_coupon", refused);
    tapVerify();
    settle();
    // A refusal's info is cut in the alert just as an accepted check's info is cut in the pop-up.
    EXPECT_TRUE(shownCut(takeAlert()));

    // A reply over the limit is a failed request.
    json tooLarge = refused;
    // An info field of net::kDefaultMaxBodyBytes characters plus the JSON around it makes the body
    // larger than that limit.
    tooLarge["info"] = std::string(net::kDefaultMaxBodyBytes, 'x');
    server.replyOnce("biz_dealv", "check_coupon", tooLarge);
    tapVerify();
    settle();
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    // The failed request must end the exchange, so the next verify, with no scripted reply left,
    // gets DemoShop's normal answer and opens the pop-up.
    EXPECT_FALSE(screen()->isExchangeInFlight());
    tapVerify();
    settle();
    EXPECT_TRUE(popUpShown()) << "the next check is answered as usual";
    savePicture("verify-long-store-name.png");
}

}  // namespace
