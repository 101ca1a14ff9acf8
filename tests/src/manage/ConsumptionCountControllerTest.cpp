/*
 * Drives the management menu and its deal and goods list against the fixture's fake shop server.
 * The tests check what is requested, which rows dealsList holds and what the cells show. openList
 * pushes the list from the menu, and tapMenuButton and choose work the kind menu behind the right
 * bar button. kinds reduces the rows to "deal" or "goods". A test queues any special reply on
 * server before the tap or pull that sends the request, then settles or runs the driver until it
 * lands.
 */
#include "ManageFixture.h"
#include "manage/ConsumptionCountController.h"
#include "manage/CouponController.h"
#include "manage/CouponDetailController.h"
#include "manage/EventController.h"
#include "manage/GoodsCell.h"
#include "manage/GoodsDetailController.h"
#include "manage/MangeController.h"
#include "manage/TuangousCell.h"
#include "support/ReplyGate.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

using nlohmann::json;

class ConsumptionCount : public ManageFixture {
protected:
    // The deal and goods list, pushed from the menu, with page 1 of the deals arrived.
    std::shared_ptr<ConsumptionCountController> openList() {
        EXPECT_TRUE(driver.tap("团购与商品"));
        settle();
        driver.advance(base::Millis{400});
        return top<ConsumptionCountController>();
    }
    // tableView is weak and is dereferenced here, so this may only be called while the list's
    // table is alive.
    ui::TableView& table(ConsumptionCountController& list) { return *list.tableView.lock(); }
    bool tapMenuButton(ConsumptionCountController& list) {
        auto item = list.navigationItem()->rightBarButtonItem();
        // A missing right item or a missing custom view gives false without tapping anything.
        return item && item->customView() && driver.tap(*item->customView());
    }
    bool choose(ConsumptionCountController& list, const char* kind) {
        // The menu starts hidden, so the bar button is tapped to show it before the row caption is
        // tapped.
        if (!tapMenuButton(list)) return false;
        return driver.tap(kind);
    }
    // What the rows are: "deal" or "goods" for each, in order.
    static std::vector<std::string> kinds(const ConsumptionCountController& list) {
        std::vector<std::string> out;
        for (const auto& row : list.dealsList)
            out.push_back(std::holds_alternative<Tuangou>(row) ? "deal" : "goods");
        return out;
    }
};

TEST_F(ConsumptionCount, TheMenuPushesEachOfItsLists) {
    launchOnTab();
    auto menu = std::dynamic_pointer_cast<MangeController>(tab().viewControllers().front());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "经营管理");
    struct Case {
        const char* caption;
        const char* title;
        std::function<bool()> isTop;
    } cases[] = {
        {"优惠劵", "优惠劵列表", [&] { return top<CouponController>() != nullptr; }},
        {"活动", "活动列表", [&] { return top<EventController>() != nullptr; }},
        {"团购与商品", "团购列表", [&] { return top<ConsumptionCountController>() != nullptr; }},
        {"商品订单", "商品订单列表", [&] { return top<GoodsDetailController>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(driver.tap(c.caption));
        settle();
        driver.advance(base::Millis{400});
        EXPECT_TRUE(c.isTop());
        EXPECT_EQ(tab().topViewController()->title(), c.title);
        // Popping without animation returns to the menu so the next caption can be tapped.
        tab().popViewControllerAnimated(false);
        settle();
    }
    // The goods order entry lists every order: its request names no goods.
    const auto orders = server.requestsFor("biz_goodso", "goodss");
    // Each entry was opened once, so one goods order request and one deal request were sent.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_FALSE(orders[0].has("data_id"));
    EXPECT_EQ(server.requestsFor("biz_dealo", "").size(), 1u) << "the list opens on the deals";
}

TEST_F(ConsumptionCount, TheKindMenuShowsUnderTheBarButtonAndAChoiceLoadsPageOneOfThatKind) {
    launchOnTab();
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "团购列表");
    EXPECT_TRUE(list->_menuListView->isHidden());

    ASSERT_TRUE(tapMenuButton(*list));
    const double width = ui::Screen::mainScreen().bounds().width();
    EXPECT_FALSE(list->_menuListView->isHidden());
    // The menu is 127 wide and ends at width - 10. On a 320-point screen it spans x 183 to 310, at
    // y 5.
    EXPECT_EQ(list->_menuListView->frame(), gfx::Rect(width - 137, 5, 127, 70));
    ASSERT_TRUE(tapMenuButton(*list));
    EXPECT_TRUE(list->_menuListView->isHidden()) << "a second tap hides it";

    struct Case {
        const char* row;
        const char* title;
        const char* ctl;
    } cases[] = {{"商品", "商品列表", "biz_goodso"},
                 {"团购", "团购列表", "biz_dealo"},
                 {"团购", "团购列表", "biz_dealo"}};
    // The third case chooses the deals while they are already shown and must still send exactly
    // one page 1 request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        server.clearRequests();
        ASSERT_TRUE(choose(*list, c.row)) << driver.describe();
        EXPECT_EQ(list->title(), c.title) << "at once";
        EXPECT_TRUE(list->_menuListView->isHidden());
        settle();
        const auto sent = server.requestsFor(c.ctl, "");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("page"), "1");
        // Two taps per case, one to show the menu and one to hide it, leave it hidden for the next
        // choice.
        ASSERT_TRUE(tapMenuButton(*list));
        EXPECT_FALSE(list->_menuListView->isHidden()) << "after a choice one tap shows the menu again";
        ASSERT_TRUE(tapMenuButton(*list));
    }
}

TEST_F(ConsumptionCount, PagesFollowOnAPullUpAndAPullDownStartsAgain) {
    launchOnTab();
    auto list = openList();
    ASSERT_EQ(list->dealsList.size(), 10u);
    pullUp(table(*list));
    settle();
    // Page 1 holds 10 deals and page 2 adds 2, giving 12.
    EXPECT_EQ(list->dealsList.size(), 12u);
    EXPECT_EQ(server.requestsFor("biz_dealo", "").back().param("page"), "2");
    pullUp(table(*list));
    EXPECT_EQ(server.requestsFor("biz_dealo", "").size(), 2u) << "no third page";
    pullDown(table(*list));
    // A pull down restarts at page 1, replacing the 12 rows with page 1's 10.
    EXPECT_EQ(list->dealsList.size(), 10u);
    EXPECT_EQ(server.requestsFor("biz_dealo", "").back().param("page"), "1");
}

TEST_F(ConsumptionCount, ASwitchDuringALoadMoreShowsNoRowOfTheFormerKind) {
    launchOnTab();
    auto list = openList();
    ASSERT_EQ(kinds(*list), std::vector<std::string>(10, "deal"));
    // Page 2 of the deals is held back until the goods have arrived.
    support::ReplyGate gate;
    // The handler blocks on the gate, so page 2 of the deals cannot arrive until the goods have
    // landed. Otherwise its late row would be a third one.
    server.replyWith("biz_dealo", "", [held = gate.held()](const support::Request&) {
        held.wait();
        json rows = json::array({ManageShop::dealRow(11, "迟到的团购")});
        return support::Response::json({{"ctl", "biz_dealo"},
                                        {"is_auth", 1},
                                        {"page", {{"page", 2}, {"page_total", 2}}},
                                        {"item", rows}});
    });
    const std::size_t before = server.requestCount();
    pullUp(table(*list));
    // Waiting for the count puts the page 2 request on the wire before the switch, which is the
    // race under test.
    ASSERT_TRUE(server.waitForRequests(before + 1)) << "page 2 asked for";
    ASSERT_TRUE(choose(*list, "商品"));
    EXPECT_TRUE(list->dealsList.empty()) << "the former kind's rows go at once";
    ASSERT_TRUE(driver.runUntil([&] { return list->dealsList.size() == 2; }));
    gate.open();
    settle();
    // The late deal row is dropped, leaving the 2 goods rows, each shown by a goods cell.
    EXPECT_EQ(kinds(*list), (std::vector<std::string>{"goods", "goods"}));
    for (const auto& cell : cellsOf(table(*list))) {
        EXPECT_TRUE(std::dynamic_pointer_cast<GoodsCell>(cell)) << "every cell is a goods cell";
    }
    EXPECT_TRUE(log.contains("list reply dropped")) << log.text();
}

TEST_F(ConsumptionCount, ARowTapHandsItsFullIdOverOrNoneWithoutOne) {
    const json absent = json::value_t::discarded;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. The expected text shows
    // the id never passed through one. A discarded json marks a case that leaves the id key out,
    // unlike the null case.
    struct Case {
        const char* what;
        json id;
        std::optional<std::string> handed;
    } cases[] = {{"an id past 2^53", ManageShop::kBigGoods, "9007199254740993"},
                 {"no id", absent, std::nullopt},
                 {"a null id", nullptr, std::nullopt}};
    launchOnTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json deal = {{"sub_name", "大团购"}}, goods = {{"sub_name", "桂花酒酿"}};
        // Deal and goods share the case's id, so both taps must hand over the same value.
        if (!c.id.is_discarded()) deal["id"] = goods["id"] = c.id;
        shop.setGoods({goods});
        tab().popToRootViewControllerAnimated(false);
        settle();
        auto list = openList();
        // The queued single-deal reply is taken by the pull down below, leaving one row to tap.
        server.replyOnce("biz_dealo", "",
                         {{"ctl", "biz_dealo"},
                          {"is_auth", 1},
                          {"page", {{"page", 1}, {"page_total", 1}}},
                          {"item", json::array({deal})}});
        pullDown(table(*list));
        ASSERT_EQ(list->dealsList.size(), 1u);
        // Clearing here leaves only the requests sent by the tap, so at(0) is this case's
        // locations request.
        server.clearRequests();
        ASSERT_TRUE(driver.tap("大团购"));
        settle();
        auto stores = top<CouponDetailController>();
        ASSERT_TRUE(stores);
        EXPECT_EQ(stores->id, c.handed);
        EXPECT_EQ(stores->typeName, "tuangou");
        const auto asked = server.requestsFor("biz_dealo", "locations").at(0);
        EXPECT_EQ(asked.has("data_id"), c.handed.has_value()) << "never data_id=0";
        EXPECT_EQ(asked.param("data_id"), c.handed.value_or(""));
        tab().popViewControllerAnimated(false);
        settle();

        ASSERT_TRUE(choose(*list, "商品"));
        settle();
        ASSERT_TRUE(driver.tap("桂花酒酿"));
        settle();
        auto orders = top<GoodsDetailController>();
        ASSERT_TRUE(orders);
        EXPECT_EQ(orders->data_id, c.handed);
        const auto sent = server.requestsFor("biz_goodso", "goodss").back();
        EXPECT_EQ(sent.has("data_id"), c.handed.has_value());
        EXPECT_EQ(sent.param("data_id"), c.handed.value_or(""));
    }
}

TEST_F(ConsumptionCount, ChoosingTheKindShownKeepsItsRowsUntilTheReply) {
    launchOnTab();
    auto list = openList();
    const std::size_t deals = list->dealsList.size();
    ASSERT_GT(deals, 0u);
    // The deal reply fails while the deals are already on screen.
    server.replyOnceRaw("biz_dealo", "", support::Response::error());
    ASSERT_TRUE(choose(*list, "团购"));
    EXPECT_EQ(list->dealsList.size(), deals) << "not blanked at the choice";
    settle();
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    EXPECT_EQ(list->dealsList.size(), deals) << "nor by the failure";
    EXPECT_FALSE(cellsOf(table(*list)).empty()) << "the rows still show";

    // Another kind still empties the list at once.
    server.replyOnceRaw("biz_goodso", "", support::Response::error());
    ASSERT_TRUE(choose(*list, "商品"));
    EXPECT_TRUE(list->dealsList.empty());
    settle();
    takeAlert();
}

TEST_F(ConsumptionCount, TheDealCellCrossesItsCountsUnderCaptionsThatSaySo) {
    launchOnTab();
    auto list = openList();
    auto deal = std::dynamic_pointer_cast<TuangousCell>(cellsOf(table(*list)).at(0));
    ASSERT_TRUE(deal);
    // The shop's deals: refund_count 3, confirm_count 5.
    EXPECT_EQ(text(deal->refund_count), "5");
    EXPECT_EQ(text(deal->confirm_count), "3");
    EXPECT_EQ(text(deal->buy_count), "120");
    EXPECT_EQ(text(deal->sub_name), "团购套餐1");
    const auto captionLeftOf = [&](const std::weak_ptr<ui::Label>& value) {
        auto v = value.lock();
        for (const auto& s : v->superview()->subviews()) {
            auto caption = std::dynamic_pointer_cast<ui::Label>(s);
            if (caption && caption != v && caption->frame().maxX() == v->frame().x() &&
                caption->frame().y() == v->frame().y()) {
                return caption->text();
            }
        }
        return std::string("<none>");
    };
    EXPECT_EQ(captionLeftOf(deal->refund_count), "已消费:");
    EXPECT_EQ(captionLeftOf(deal->confirm_count), "已退款:");

    ASSERT_TRUE(choose(*list, "商品"));
    settle();
    auto goods = std::dynamic_pointer_cast<GoodsCell>(cellsOf(table(*list)).at(0));
    ASSERT_TRUE(goods);
    // The goods cell is not crossed: refund_count sits under the refunded caption.
    EXPECT_EQ(text(goods->refund_count), "1");
    EXPECT_EQ(captionLeftOf(goods->refund_count), "已退款:");
    savePicture("manage-goods-list.png");
}

TEST_F(ConsumptionCount, OddRepliesKeepTheListAndNeverCrash) {
    launchOnTab();
    auto list = openList();
    const json goodRow = ManageShop::dealRow(1, "x");
    const json page1 = {{"page", 1}, {"page_total", 1}};
    struct Case {
        const char* what;
        json reply;
        std::size_t rows;
    } cases[] = {
        {"rows not objects",
         {{"ctl", "biz_dealo"}, {"is_auth", 1}, {"page", page1}, {"item", json::array({1, "x", nullptr})}},
         0},
        {"wrong types in a row",
         {{"ctl", "biz_dealo"},
          {"is_auth", 1},
          {"page", page1},
          {"item", json::array({{{"id", "abc"},
                                 {"sub_name", 5},
                                 {"icon", json::array()},
                                 {"buy_count", nullptr},
                                 {"confirm_count", {{"a", 1}}}}})}},
         1},
        {"huge values",
         {{"ctl", "biz_dealo"},
          {"is_auth", 1},
          {"page", {{"page", 1e300}, {"page_total", -1e300}}},
          {"item", json::array({{{"id", 1e300}, {"sub_name", std::string(5000, 'x')}}})}},
         2},
        {"page of the wrong type",
         {{"ctl", "biz_dealo"}, {"is_auth", 1}, {"page", "1"}, {"item", json::array({goodRow})}},
         3},
        {"empty rows on page 1",
         {{"ctl", "biz_dealo"}, {"is_auth", 1}, {"page", page1}, {"item", json::array()}},
         0},
        {"no ctl echoed", {{"is_auth", 1}, {"page", page1}, {"item", json::array({goodRow})}}, 1},
    };
    // The cases run in order on one list. The huge-values and wrong-page-type cases each expect
    // one row more than the case before, so their single row is added to the rows held. The empty
    // page 1 then clears the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.replyOnce("biz_dealo", "", c.reply);
        pullDown(table(*list));
        EXPECT_EQ(list->dealsList.size(), c.rows);
        // Laying out builds cells from the kept rows, so a bad value in a row is read here too.
        table(*list).layoutIfNeeded();
    }
    for (const auto& raw : {support::Response::raw("[1,2]", "application/json"), support::Response::notJson(),
                            support::Response::error(500)}) {
        server.replyOnceRaw("biz_dealo", "", raw);
        pullDown(table(*list));
        EXPECT_EQ(takeAlert(), "服务器访问失败");
    }
    // Failed pulls must end the refresh as well, leaving the header idle.
    EXPECT_FALSE(kit::RefreshHeader::of(table(*list))->isRefreshing());
}

}  // namespace
