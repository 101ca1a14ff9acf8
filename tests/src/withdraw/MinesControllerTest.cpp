/*
 * Tests the withdraw tab's balance screen. The act-less biz_withdrawal request fills the shop
 * header (name, balance and masked card) and a paged history. The withdraw key sends submit_form,
 * and a grant pushes the withdrawal form. Tests cover the layouts with and without a card, paging,
 * loose reading of odd data, and replies that arrive late, for a hidden tab, for an older request
 * or after a sign-out. The fixture reads the screen as the tab's root and counts requests on the
 * shared fake server.
 */
#include "WithdrawFixture.h"

#include "kit/RefreshFooter.h"
#include "support/ReplyGate.h"
#include "shell/Dock.h"
#include "shell/LoginController.h"
#include "shell/MainController.h"
#include "ui/TextField.h"
#include "shell/PagedList.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "withdraw/MinesController.h"

namespace {

using nlohmann::json;

class BalanceScreen : public WithdrawFixture {
protected:
    // Takes the tab's root controller as the balance screen, so it stays reachable while forms are
    // pushed above it.
    std::shared_ptr<MinesController> screen() const {
        return std::dynamic_pointer_cast<MinesController>(tab().viewControllers().front());
    }
    // A view that has been destroyed counts as not shown.
    bool shown(const std::weak_ptr<ui::View>& view) const {
        auto v = view.lock();
        return v && driver.isVisible(*v);
    }
    bool keyShown() const {
        auto key = screen()->withdrawal.lock();
        return key && driver.isVisible(*key);
    }
    double stripY() const { return screen()->titleView.lock()->frame().y(); }
    std::string label(const std::weak_ptr<ui::Label>& l) const { return l.lock()->text(); }
    std::vector<std::string> amounts() const {
        std::vector<std::string> out;
        for (const auto& row : screen()->rows()) out.push_back(row.money);
        return out;
    }
    // The withdraw key tapped and its reply handled.
    void tapWithdrawKey() {
        // Counting first makes the wait target the request this tap sends, even after earlier
        // submit_form requests. The 500 ms advance lets the reply's handling finish.
        const auto before = server.requestsFor("biz_withdrawal", "submit_form").size();
        ASSERT_TRUE(driver.tap(*screen()->withdrawal.lock())) << driver.describe();
        ASSERT_TRUE(waitForRequests("biz_withdrawal", "submit_form", before + 1));
        driver.advance(base::Millis{500});
    }
    void pullUp() {
        // Drags the table up 700 points to reach the refresh footer, then lets the page load and
        // its timed steps finish.
        driver.pullUp(*screen()->tableView(), 700);
        settle();
        driver.advance(base::Millis{400});
    }
    std::shared_ptr<MainController> main() const { return appDelegate()->mainController(); }
    void showTab(int index) {
        // Index 3 is this withdraw tab and index 4 the More tab, as the tests below use them.
        ASSERT_TRUE(driver.tap(*main()->dock()->subviews().at(index)));
        settle();
    }
    // The sign-in screens presented over the dock, one above the other.
    std::vector<std::shared_ptr<LoginController>> signInScreens() const {
        std::vector<std::shared_ptr<LoginController>> out;
        // Walks the chain of presented controllers and keeps each navigation controller whose root
        // is a sign-in screen. Sign-in screens stacked on one another are therefore each counted.
        for (auto shown = main()->presentedViewController(); shown; shown = shown->presentedViewController()) {
            auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown);
            if (nav && !nav->viewControllers().empty())
                if (auto login = std::dynamic_pointer_cast<LoginController>(nav->viewControllers().front()))
                    out.push_back(login);
        }
        return out;
    }
    // A submit_form grant with the given balance and SMS mode on.
    json granted(const std::string& money) const {
        return {{"ctl", "biz_withdrawal"}, {"act", "submit_form"}, {"is_auth", 1}, {"status", 1},
                {"supplier_info", {{"name", WithdrawShop::kName}, {"money", money}}},
                {"sms_on", "1"}, {"mobile", WithdrawShop::kMobile}};
    }
    // A one-page list reply with a single row, wrapped around the supplier_info a case supplies.
    json listReply(const json& supplier) const {
        return {{"ctl", "biz_withdrawal"},
                {"is_auth", 1},
                {"supplier_info", supplier},
                {"page", {{"page", 1}, {"page_total", 1}}},
                {"item",
                 json::array(
                     {{{"f_create_time", "2015-03-01 10:00"}, {"money", "100.00"}, {"status", "审核中"}}})}};
    }
};

// With a card bound, the label's first run covers the 7 characters 1234.50 at 26 points, and the
// card shows only its first and last four digits. The strip sits at 146, the table 30 below it at
// 176, and the first page holds 10 rows.
TEST_F(BalanceScreen, ABoundCardShowsTheCardTheBalanceAndTheWithdrawKey) {
    launchOnTab();
    EXPECT_EQ(screen()->title(), "商户提现");
    EXPECT_EQ(server.requestsFor("biz_withdrawal", "").size(), 1u);
    EXPECT_EQ(server.last("biz_withdrawal", "")->param("page"), "1");
    EXPECT_EQ(label(screen()->name), WithdrawShop::kName);
    auto balance = screen()->money.lock();
    EXPECT_EQ(balance->text(), "1234.50 元");
    ASSERT_TRUE(balance->attributedText());
    EXPECT_EQ(balance->attributedText()->runs.at(0).length, 7u);
    EXPECT_EQ(balance->attributedText()->runs.at(0).font->pointSize(), 26);
    EXPECT_EQ(label(screen()->bank_name), "中国工商银行");
    EXPECT_EQ(label(screen()->bank_info), "6222 **** **** 2222");
    EXPECT_TRUE(keyShown());
    EXPECT_FALSE(shown(screen()->bandingbankView));
    EXPECT_EQ(stripY(), 146);
    EXPECT_EQ(screen()->tableView()->frame().y(), 176);
    EXPECT_EQ(screen()->rows().size(), 10u);
    EXPECT_FALSE(shown(screen()->bottomView));
    EXPECT_FALSE(hudShowing(*screen()));
    savePicture("withdraw-balance.png");
}

// Without a card the header shrinks: the strip moves up to 100 and the table to 130. The prompt
// replaces the withdraw key, the name stays empty, and the empty history shows bottomView.
TEST_F(BalanceScreen, WithoutACardThePromptShowsAndAnEmptyHistoryItsView) {
    shop.unbindCard();
    shop.setHistory({});
    launchOnTab();
    EXPECT_TRUE(shown(screen()->bandingbankView));
    EXPECT_FALSE(keyShown());
    EXPECT_EQ(stripY(), 100);
    EXPECT_EQ(screen()->tableView()->frame().y(), 130);
    EXPECT_EQ(label(screen()->name), "") << "the shop's name and balance are not shown without a card";
    EXPECT_TRUE(shown(screen()->bottomView));
    EXPECT_TRUE(screen()->rows().empty());
    savePicture("withdraw-no-card.png");

    // The prompt opens the binding form; a bound card shows when the screen is back.
    ASSERT_TRUE(driver.tap(*screen()->bandingbankView.lock()));
    driver.advance(base::Millis{500});
    settle();
    auto form = top<AddBankController>();
    ASSERT_TRUE(form);
    fillCard(*form, "6222020200112222");
    fill(form->sms_verify, WithdrawShop::kCode);
    ASSERT_TRUE(driver.tap("确认绑定"));
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_bindbank"));
    EXPECT_EQ(takeAlert(), "绑定成功");
    driver.advance(base::Millis{500});
    settle();
    EXPECT_EQ(tab().topViewController(), screen());
    EXPECT_TRUE(keyShown());
    EXPECT_FALSE(shown(screen()->bandingbankView));
    EXPECT_EQ(stripY(), 146);
    EXPECT_EQ(label(screen()->bank_info), "6222 **** **** 2222");
}

// The grant opens WthdrawalController with the name, the integer part of the balance (1234 from
// 1234.50), the label's full text and the mobile. sms_on is passed on as text: 0 when it is
// missing, and 2 for the number 2.
TEST_F(BalanceScreen, TheWithdrawKeyOpensTheFormWithWhatTheServerGrants) {
    launchOnTab();
    const json absent = json::value_t::discarded;
    struct Case {
        const char* name;
        json smsOn;
        const char* handed;
    } cases[] = {{"text 1", "1", "1"}, {"text 0", "0", "0"}, {"absent", absent, "0"}, {"number 2", 2, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json granted{{"ctl", "biz_withdrawal"},
                     {"act", "submit_form"},
                     {"is_auth", 1},
                     {"status", 1},
                     {"supplier_info", {{"name", "巷口小馆"}, {"money", "1234.50"}}},
                     {"mobile", "13800000000"}};
        if (!c.smsOn.is_discarded()) granted["sms_on"] = c.smsOn;
        server.replyOnce("biz_withdrawal", "submit_form", granted);
        tapWithdrawKey();
        auto form = top<WthdrawalController>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->name(), "巷口小馆");
        EXPECT_EQ(form->money(), "1234") << "the integer part of the balance";
        EXPECT_EQ(form->moneyLable.lock()->text(), "1234.50 元") << "the balance as the tab shows it";
        EXPECT_EQ(form->sms_on(), c.handed);
        EXPECT_EQ(form->mobile(), "13800000000");
        tab().popViewControllerAnimated(false);
        settle();
    }
}

// status 0 alerts the info and pushes nothing. That reply carries no header or page, so the card,
// the 10 rows and the 3 pages from launch remain. is_auth 0 shows the no-permission banner instead
// of an alert.
TEST_F(BalanceScreen, ARefusedOrForbiddenFormOpensNothingAndLeavesTheHeader) {
    launchOnTab();
    server.replyOnce("biz_withdrawal", "submit_form",
                     {{"ctl", "biz_withdrawal"},
                      {"act", "submit_form"},
                      {"is_auth", 1},
                      {"status", 0},
                      {"info", "暂无可提现余额"}});
    tapWithdrawKey();
    EXPECT_EQ(takeAlert(), "暂无可提现余额");
    EXPECT_EQ(tab().viewControllers().size(), 1u);
    // The form's reply carries no header or page: the card and the list stay as they were.
    EXPECT_TRUE(keyShown());
    EXPECT_EQ(label(screen()->bank_info), "6222 **** **** 2222");
    EXPECT_EQ(screen()->rows().size(), 10u);
    EXPECT_EQ(screen()->list().total_page(), 3);

    server.replyOnce("biz_withdrawal", "submit_form",
                     {{"ctl", "biz_withdrawal"}, {"act", "submit_form"}, {"is_auth", 0}, {"status", 1}});
    tapWithdrawKey();
    EXPECT_TRUE(driver.isShown("没有操作验证权限"));
    EXPECT_FALSE(driver.alert());
    EXPECT_EQ(tab().viewControllers().size(), 1u);
}

// A second tap while the slow reply is pending must not send a second submit_form.
TEST_F(BalanceScreen, ADoubleTapOnTheWithdrawKeyAsksOnce) {
    launchOnTab();
    server.replyOnceRaw(
        "biz_withdrawal", "submit_form",
        support::Response::slow(std::chrono::milliseconds(300), json{{"ctl", "biz_withdrawal"},
                                                                     {"act", "submit_form"},
                                                                     {"is_auth", 1},
                                                                     {"status", 0},
                                                                     {"info", "请稍后"}}));
    ASSERT_TRUE(driver.tap(*screen()->withdrawal.lock()));
    ASSERT_TRUE(driver.tap(*screen()->withdrawal.lock()));
    settle();
    EXPECT_EQ(server.requestsFor("biz_withdrawal", "submit_form").size(), 1u);
    EXPECT_EQ(takeAlert(), "请稍后");
}

// A grant that arrives after another tab is shown pushes nothing and leaves the dock where it was.
// Back on this tab there is no overlay, and a new tap works.
TEST_F(BalanceScreen, AGrantForAScreenNoLongerShownOpensNothingAndTheDockStays) {
    server.reply("biz_more", "", {{"ctl", "biz_more"}, {"shop_tel", "0571-88886666"}});
    launchOnTab();
    const gfx::Rect dock = main()->dock()->frame();
    server.replyOnceRaw("biz_withdrawal", "submit_form",
                        support::Response::slow(std::chrono::milliseconds(400), granted("4321")));
    ASSERT_TRUE(driver.tap(*screen()->withdrawal.lock()));
    showTab(4);  // the More tab, before the grant arrives
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "submit_form"));
    driver.advance(base::Millis{500});
    EXPECT_EQ(tab().viewControllers().size(), 1u) << "nothing is pushed onto the hidden tab";
    EXPECT_EQ(main()->dock()->frame(), dock) << "the dock stays on screen";
    EXPECT_TRUE(driver.isVisible(*main()->dock()));

    // Back on the tab, the balance shows and the withdraw key asks again.
    showTab(3);
    EXPECT_EQ(tab().topViewController(), screen());
    EXPECT_FALSE(hudShowing(*screen()));
    tapWithdrawKey();
    EXPECT_TRUE(top<WthdrawalController>());
}

// The 800 ms grant is started by calling withdrawalAction directly. Signing out must pop every tab
// to its root and present exactly one sign-in screen. After signing in as second, the late grant
// is dropped, which the log records, and later requests carry the new user name.
TEST_F(BalanceScreen, ASignOutDropsEveryRequestInFlightAndEveryPushedScreen) {
    server.reply("biz_more", "", {{"ctl", "biz_more"}, {"shop_tel", "0571-88886666"}});
    server.reply("biz_user", "loginout", {{"ctl", "biz_user"}, {"act", "loginout"}, {"status", 1}});
    server.reply("biz_user", "dologin",
                 {{"ctl", "biz_user"}, {"act", "dologin"}, {"status", 1}, {"info", "登录成功"},
                  {"account_info", {{"account_name", "second"}, {"account_password", "pw-second"}}}});
    launchOnTab();
    // The former shop's form, left on its tab, and its grant still on the way.
    auto left = std::make_shared<WthdrawalController>();
    left->setMoney("4321");
    showTab(4);
    tab().pushViewController(left, false);
    server.replyOnceRaw("biz_withdrawal", "submit_form",
                        support::Response::slow(std::chrono::milliseconds(800), granted("4321")));
    screen()->withdrawalAction(nullptr);

    ASSERT_TRUE(driver.tap("退出登录"));
    ASSERT_TRUE(driver.tapAlertButton("退出"));
    ASSERT_TRUE(waitForRequests("biz_user", "loginout"));
    EXPECT_EQ(tab().viewControllers().size(), 1u) << "every tab back at its root";
    ASSERT_EQ(signInScreens().size(), 1u);
    auto login = signInScreens().front();
    driver.waitForPresentation();
    ASSERT_TRUE(driver.tap(*login->userFiled()));
    ASSERT_TRUE(driver.type("second"));
    ASSERT_TRUE(driver.tap(*login->pwdFiled()));
    ASSERT_TRUE(driver.type("typed"));
    ASSERT_TRUE(driver.tap("登录"));
    ASSERT_TRUE(waitForRequests("biz_user", "dologin"));
    settle();  // the former account's grant arrives, and is dropped
    driver.advance(base::Millis{500});
    EXPECT_TRUE(log.contains("dropped")) << log.text();

    showTab(3);
    EXPECT_EQ(tab().viewControllers().size(), 1u) << "no form of the former shop";
    EXPECT_FALSE(driver.isShown("4321 元"));
    tapWithdrawKey();
    EXPECT_EQ(server.last("biz_withdrawal", "submit_form")->param("biz_uname"), "second");
    auto form = top<WthdrawalController>();
    ASSERT_TRUE(form);
    fill(form->moneylb, "10");
    fill(form->admine, WithdrawShop::kCode);
    ASSERT_TRUE(driver.tap("确认提现"));
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit"));
    EXPECT_EQ(server.last("biz_withdrawal", "do_submit")->param("biz_uname"), "second");
}

// A failed first load is not an empty history. Replies refused for no permission, a missing
// is_auth or a foreign ctl are not taken, so cur_page stays 1 and total_page 0. Only an accepted
// empty history shows bottomView, placed over the table's frame.
TEST_F(BalanceScreen, TheEmptyViewShowsOnlyAfterATakenHistoryThatIsEmpty) {
    shop.setHistory({});
    server.replyOnceRaw("biz_withdrawal", "", support::Response::error());
    launchOnTab();
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    EXPECT_FALSE(shown(screen()->bottomView)) << "a history that could not load is not an empty one";
    const struct {
        const char* name;
        json reply;
    } refused[] = {
        {"no permission", {{"ctl", "biz_withdrawal"}, {"is_auth", 0}, {"item", json::array()}}},
        {"no is_auth", json::object()},
        {"another module echoed",
         {{"ctl", "biz_user"}, {"is_auth", 1}, {"page", {{"page", 4}, {"page_total", 9}}}, {"item", json::array()}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        server.replyOnce("biz_withdrawal", "", c.reply);
        screen()->headerRereshing();
        settle();
        EXPECT_FALSE(shown(screen()->bottomView));
        EXPECT_EQ(screen()->list().cur_page(), 1) << "a reply not taken moves no counter";
        EXPECT_EQ(screen()->list().total_page(), 0);
        driver.advance(base::Millis{1500});
    }
    // With no reply queued, the shop's own empty history answers.
    screen()->headerRereshing();  // the shop's empty history
    settle();
    ASSERT_TRUE(shown(screen()->bottomView));
    EXPECT_EQ(screen()->bottomView.lock()->frame(), screen()->tableView()->frame()) << "over the history, not the card";
}

// The first refresh gets an immediate empty reply, while the second is held by the gate. The
// overlay must stay up until the newer request is answered.
TEST_F(BalanceScreen, OnlyTheAnswerToTheNewestRequestHidesTheOverlay) {
    launchOnTab();
    support::ReplyGate gate;
    server.replyOnce("biz_withdrawal", "", json::object());
    // The handler blocks until gate.open(), so this reply stays pending on the fake server.
    server.replyWith("biz_withdrawal", "", [held = gate.held()](const support::Request&) {
        held.wait();
        return support::Response::json({{"ctl", "biz_withdrawal"}, {"is_auth", 1}});
    });
    const std::size_t asked = server.requestCount();
    screen()->headerRereshing();
    ASSERT_TRUE(server.waitForRequests(asked + 1));
    screen()->headerRereshing();
    // The older request's answer has come and gone; the newer one is held.
    ASSERT_TRUE(driver.runUntil([] { return net::HttpClient::shared().pendingCount() == 1; }));
    driver.runUntilIdle();
    EXPECT_TRUE(hudShowing(*screen())) << "the newest request is still running";
    gate.open();
    settle();
    EXPECT_FALSE(hudShowing(*screen()));
}

// Two replies that each end the sign-in must bring up a single sign-in screen, not one apiece.
TEST_F(BalanceScreen, RepliesThatEndTheSignInBringUpOneSignInScreen) {
    launchOnTab();
    const json ended = {{"ctl", "biz_withdrawal"}, {"biz_user_status", 0}, {"info", "请先登录"}};
    server.replyOnce("biz_withdrawal", "", ended);
    server.replyOnce("biz_withdrawal", "submit_form", ended);
    screen()->headerRereshing();
    screen()->withdrawalAction(nullptr);
    settle();
    EXPECT_EQ(signInScreens().size(), 1u);
    EXPECT_EQ(tab().viewControllers().size(), 1u);
}

// Withdrawing 200.5 from 1234.50 reloads the balance as 1034.00. The history reloads with the new
// row first, shown as 200.50 with a pending status. The empty view shown before must no longer
// cover it.
TEST_F(BalanceScreen, AWithdrawalReturnsToTheReloadedBalanceWithItsRowFirst) {
    shop.setHistory({});
    launchOnTab();
    EXPECT_TRUE(shown(screen()->bottomView));
    tapWithdrawKey();
    auto form = top<WthdrawalController>();
    ASSERT_TRUE(form);
    fill(form->moneylb, "200.5");
    fill(form->admine, WithdrawShop::kCode);
    ASSERT_TRUE(driver.tap("确认提现"));
    ASSERT_TRUE(waitForRequests("biz_withdrawal", "do_submit"));
    driver.advance(base::Millis{500});
    settle();
    EXPECT_EQ(takeAlert(), "提现申请已提交");
    EXPECT_EQ(tab().topViewController(), screen());
    EXPECT_EQ(screen()->money.lock()->text(), "1034.00 元");
    ASSERT_EQ(amounts(), std::vector<std::string>{"200.50"});
    EXPECT_EQ(screen()->rows().front().status, "审核中");
    EXPECT_FALSE(shown(screen()->bottomView)) << "the new row is not covered";
    auto cell = screen()->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(driver.isVisible(*cell));
}

// The shop's history spans three pages, so the row count grows 10, 20, 25. A pull after the last
// page sends nothing and the footer hides, and rows keep the shop's order.
TEST_F(BalanceScreen, PullingUpAppendsTheNextPagesUntilTheLast) {
    launchOnTab();
    pullUp();
    EXPECT_EQ(server.last("biz_withdrawal", "")->param("page"), "2");
    EXPECT_EQ(screen()->rows().size(), 20u);
    pullUp();
    EXPECT_EQ(screen()->rows().size(), 25u);
    const auto asked = server.requestsFor("biz_withdrawal", "").size();
    pullUp();
    EXPECT_EQ(server.requestsFor("biz_withdrawal", "").size(), asked) << "no page after the last";
    EXPECT_TRUE(kit::RefreshFooter::of(*screen()->tableView())->isHidden());
    EXPECT_EQ(screen()->rows().front().money, shop.history().front().money);
    EXPECT_EQ(screen()->rows().back().money, shop.history().back().money);
}

// Odd shapes never fail. A missing bank_info, or numbers and nulls in place of texts, still count
// as bound, while an empty bank_info counts as unbound. Each case states whether the withdraw key
// ends up shown, and none may leave the overlay up.
TEST_F(BalanceScreen, OddServerDataShowsWhatItCanAndNeverFails) {
    launchOnTab();
    struct Case {
        const char* name;
        json reply;
        bool cardShown;
    } cases[] = {
        {"no bank_info: counted as bound",
         listReply({{"name", "店"}, {"money", "1.00"}, {"bank_name", "银行"}}), true},
        {"numbers for texts",
         listReply({{"name", 7}, {"money", 12.5}, {"bank_name", 1}, {"bank_info", 6222}}), true},
        {"nulls", listReply({{"name", nullptr}, {"money", nullptr}, {"bank_info", nullptr}}), true},
        {"arrays", listReply({{"name", json::array()}, {"money", json::object()}, {"bank_info", ""}}), false},
        {"supplier_info not an object", listReply("x"), true},
        {"rows that are not objects",
         {{"ctl", "biz_withdrawal"},
          {"is_auth", 1},
          {"page", {{"page", 1}, {"page_total", 1}}},
          {"item", json::array({1, "a", nullptr, {{"money", 5}}})}},
         true},
        {"item not an array", {{"ctl", "biz_withdrawal"}, {"is_auth", 1}, {"item", "rows"}}, true},
        {"huge page numbers",
         {{"ctl", "biz_withdrawal"}, {"is_auth", 1}, {"page", {{"page", 1e300}, {"page_total", -1e300}}}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.replyOnce("biz_withdrawal", "", c.reply);
        screen()->headerRereshing();
        settle();
        driver.advance(base::Millis{500});
        EXPECT_EQ(keyShown(), c.cardShown);
        EXPECT_FALSE(hudShowing(*screen()));
    }
    // A body that is not JSON alerts the generic failure and still clears the overlay.
    server.replyOnceRaw("biz_withdrawal", "", support::Response::notJson());
    screen()->headerRereshing();
    settle();
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    EXPECT_FALSE(hudShowing(*screen()));
}

}  // namespace
