/*
 * Tests the goods order list screen against the fake server's shops. GoodsOrders pushes a
 * GoodsDetailController; show scripts a one-time page holding a single order and pulls down, so
 * the first cell reflects that order. order fills in a full row and overlays the given fields, and
 * ordersPage wraps rows with the server clock and the number of days allowed for delivery. The
 * tests cover the request and the reload on each appearance, the look of each order state in a
 * reused cell, the receiver cell's texts and colours, and replies that must leave the rows alone.
 */
#include "ManageFixture.h"
#include "gfx/TextLayout.h"
#include "manage/GoodsDetailCell.h"
#include "manage/GoodsDetailCell1.h"
#include "manage/GoodsDetailController.h"

namespace {

using nlohmann::json;

// A fixed server clock in seconds; kWeek is 604800 seconds, the 7 days that ordersPage allows by
// default.
constexpr std::int64_t kNow = 1700000000;
constexpr std::int64_t kWeek = 7 * 86400;

json order(json fields) {
    json row = {{"id", 7},
                {"order_sn", "2015030112345"},
                {"create_time", "2015-03-01 10:00"},
                {"sub_name", "牛轧糖"},
                {"icon", "http://127.0.0.1:1/g.png"},
                {"delivery_status", 0},
                {"order_status", 0},
                {"is_arrival", 0},
                {"refund_status", 0},
                {"s_total_price", "12.50"},
                {"total_price", "12.5"},
                {"user_name", "abc"},
                {"number", "2"},
                {"consignee", "Li"},
                {"mobile", "123"},
                {"address_str", "x"}};
    // update overwrites the base row's keys with those in fields and adds new ones such as
    // delivery_notice.
    row.update(fields);
    return row;
}

json ordersPage(const json& rows, std::int64_t now = kNow, std::int64_t expire = 7) {
    return {{"ctl", "biz_goodso"}, {"act", "goodss"},
            {"is_auth", 1},        {"page", {{"page", 1}, {"page_total", 1}}},
            {"now_time", now},     {"order_delivery_expire", expire},
            {"item", rows}};
}

class GoodsOrders : public ManageFixture {
protected:
    std::shared_ptr<GoodsDetailController> openOrders(std::optional<std::string> goods = std::nullopt) {
        auto screen = std::make_shared<GoodsDetailController>();
        screen->data_id = goods;
        return open(screen);
    }
    ui::TableView& table(GoodsDetailController& s) { return *s.tableView.lock(); }
    // The list showing just this order (page 1 again).
    std::shared_ptr<GoodsDetailCell> show(GoodsDetailController& s, const json& row,
                                          std::int64_t now = kNow) {
        // replyOnce answers only the next goodss request with this page, so the pull-down gets it
        // and later requests fall back to the shop.
        server.replyOnce("biz_goodso", "goodss", ordersPage(json::array({row}), now));
        pullDown(table(s));
        auto cells = cellsOf(table(s));
        // Null when the page brought no row or its first cell is not a GoodsDetailCell, which the
        // callers' ASSERT_TRUE catches.
        return cells.empty() ? nullptr : std::dynamic_pointer_cast<GoodsDetailCell>(cells.front());
    }
    static bool visible(const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        // A label that no longer exists counts as hidden.
        return l && !l->isHidden();
    }
};

TEST_F(GoodsOrders, OpenedForOneGoodsItAsksForItsOrdersOnEveryAppearance) {
    launchOnTab();
    auto screen = openOrders("42");
    auto sent = server.requestsFor("biz_goodso", "goodss");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("data_id"), "42");
    EXPECT_EQ(sent[0].param("page"), "1");
    // The two rows and the clock come from ManageShop's own reply, not from a scripted one.
    EXPECT_EQ(screen->dealsList.size(), 2u);
    EXPECT_EQ(screen->_now_time, ManageShop::kNow);
    EXPECT_EQ(screen->_order_delivery_expire, ManageShop::kExpireDays);

    // A second appearance must send a second request, not reuse the loaded rows.
    screen->viewWillAppear(false);  // as when a screen above it is popped
    settle();
    EXPECT_EQ(server.requestsFor("biz_goodso", "goodss").size(), 2u);
}

// Each state of an order has its own look; one screen shows them one after another, so its
// cells are reused across states.
TEST_F(GoodsOrders, EachOrderStateHasItsLook) {
    launchOnTab();
    auto screen = openOrders();
    const gfx::Color green = gfx::Color::rgb255(40, 197, 17);
    const gfx::Color red = gfx::Color::rgb255(252, 71, 91);
    const gfx::Color layout = gfx::Color::rgb255(0xff, 0x78, 0x00);
    // An hour before kNow, well inside the 7 days, so the orders that use it are not overdue.
    const json shippedAt = {{"delivery_time", kNow - 3600}};
    // receiverCell picks GoodsDetailCell1 with its own reuse identifier and a 201-point row over
    // the plain 138-point one. The cases run in this order on one screen, so a cell keeps labels
    // from the case before unless the screen resets them.
    struct Case {
        const char* what;
        json fields;
        const char* badge;
        gfx::Color badgeColor;
        const char* status;
        const char* arrival;  // "" : the arrival label hidden
        const char* refund;   // "" : the refund label hidden
        bool refundInArrivalsPlace;
        bool shipButton;
        bool receiverCell;
    } cases[] = {
        {"finished, not shipped",
         {{"order_status", 1}},
         "已完结",
         green,
         "已完结",
         "",
         "",
         false,
         false,
         false},
        {"finished, shipped",
         {{"order_status", 1}, {"delivery_status", 1}, {"delivery_notice", shippedAt}},
         "已完结",
         green,
         "已完结",
         "",
         "",
         false,
         false,
         true},
        {"not shipped, refund in progress",
         {{"refund_status", 1}},
         "未完成",
         red,
         "未发货",
         "",
         "[退款中]",
         true,
         true,
         false},
        {"received, refund in progress",
         {{"delivery_status", 1}, {"is_arrival", 1}, {"refund_status", 1}, {"delivery_notice", shippedAt}},
         "已成功",
         layout,
         "已发货",
         "(已收货)",
         "[退款中]",
         false,
         false,
         true},
        {"in time, refund in progress",
         {{"delivery_status", 1}, {"refund_status", 1}, {"delivery_notice", shippedAt}},
         "未完成",
         red,
         "已发货",
         "",
         "[退款中]",
         true,
         false,
         true},
        {"received, no refund (the same cell again)",
         {{"delivery_status", 1}, {"is_arrival", 1}, {"delivery_notice", shippedAt}},
         "已成功",
         layout,
         "已发货",
         "(已收货)",
         "",
         false,
         false,
         true},
        {"in dispute",
         {{"delivery_status", 1}, {"is_arrival", 2}, {"delivery_notice", shippedAt}},
         "未完成",
         red,
         "已发货",
         "(维权中)",
         "",
         false,
         false,
         true},
        {"exactly the days allowed",
         {{"delivery_status", 1}, {"delivery_notice", {{"delivery_time", kNow - kWeek}}}},
         "未完成",
         red,
         "已发货",
         "",
         "",
         false,
         false,
         true},
        {"a second more: overdue",
         {{"delivery_status", 1},
          {"delivery_notice", {{"delivery_time", kNow - kWeek - 1}}},
          {"refund_status", 2}},
         "未完成",
         red,
         "已发货",
         "(超期收货)",
         "[已退款]",
         false,
         false,
         true},
        {"no notice: shipped at 0",
         {{"delivery_status", 1}},
         "未完成",
         red,
         "已发货",
         "(超期收货)",
         "",
         false,
         false,
         true},
        {"notice as a list",
         {{"delivery_status", 1}, {"delivery_notice", json::array({shippedAt, {{"delivery_time", 0}}})}},
         "未完成",
         red,
         "已发货",
         "",
         "",
         false,
         false,
         true},
        {"notice as an empty list",
         {{"delivery_status", 1}, {"delivery_notice", json::array()}},
         "未完成",
         red,
         "已发货",
         "(超期收货)",
         "",
         false,
         false,
         true},
        {"notice as text",
         {{"delivery_status", 1}, {"delivery_notice", "soon"}},
         "未完成",
         red,
         "已发货",
         "(超期收货)",
         "",
         false,
         false,
         true},
        {"status 5", {{"delivery_status", 5}}, "已成功", layout, "", "", "", false, false, false},
        {"another status, unknown refund",
         {{"delivery_status", 2}, {"refund_status", 3}},
         "未完成",
         red,
         "",
         "",
         "",
         false,
         false,
         false},
    };
    // "exactly the days allowed" ships kNow - 604800, exactly 7 days back, and is not overdue; one
    // second earlier shows "(超期收货)". A missing, empty or text notice is expected to count as
    // shipped at 0 and so overdue, while a list that starts with shippedAt is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = show(*screen, order(c.fields));
        ASSERT_TRUE(cell);
        EXPECT_EQ(std::dynamic_pointer_cast<GoodsDetailCell1>(cell) != nullptr, c.receiverCell);
        EXPECT_EQ(cell->reuseIdentifier(), c.receiverCell ? "IndexCellIdentifier1" : "IndexCellIdentifier");
        // Row {0, 0} is the one order that show put on the page.
        EXPECT_EQ(table(*screen).rectForRowAtIndexPath({0, 0}).height(), c.receiverCell ? 201 : 138);
        auto badge = cell->delivery_status.lock();
        EXPECT_EQ(badge->currentTitle(), c.badge);
        EXPECT_EQ(badge->backgroundColor(), c.badgeColor);
        EXPECT_EQ(text(cell->order_status), c.status);
        // The first character is 0 only for an empty string, so "" means the label must be hidden.
        EXPECT_EQ(visible(cell->is_arrival), *c.arrival != 0);
        if (*c.arrival) {
            EXPECT_EQ(text(cell->is_arrival), c.arrival);
        }
        EXPECT_EQ(visible(cell->refund_status), *c.refund != 0);
        if (*c.refund) {
            EXPECT_EQ(text(cell->refund_status), c.refund);
            // In the table, the refund label sits in the arrival label's frame exactly when the
            // arrival label is hidden, e.g. "in time, refund in progress".
            const bool inArrivalsPlace =
                cell->refund_status.lock()->frame() == cell->is_arrival.lock()->frame();
            EXPECT_EQ(inArrivalsPlace, c.refundInArrivalsPlace);
        }
        EXPECT_EQ(!cell->deliveryBtn.lock()->isHidden(), c.shipButton);
    }
    // The picture shows the screen after the last case.
    savePicture("manage-order-list.png");
}

TEST_F(GoodsOrders, TheBuyerTotalAndReceiverTextsAndTheirColours) {
    launchOnTab();
    auto screen = openOrders();
    auto cell = std::dynamic_pointer_cast<GoodsDetailCell1>(
        show(*screen, order({{"delivery_status", 1}, {"delivery_notice", {{"delivery_time", kNow}}}})));
    ASSERT_TRUE(cell);
    // The buyer text joins user_name and number: "abc" and "2" give "abc 2件,".
    EXPECT_EQ(text(cell->user_name), "abc 2件,");
    const auto total = cell->total_price.lock()->attributedText();
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text, "12.50 元");
    ASSERT_EQ(total->runs.size(), 1u);
    EXPECT_EQ(total->runs[0].start, 0u);
    // The red run covers "12.50 " (5 digits and points plus the space), so " 元" stays in the
    // default colour.
    EXPECT_EQ(total->runs[0].length, 6u);
    EXPECT_EQ(total->runs[0].color, gfx::Color::rgb255(255, 0, 0));
    EXPECT_EQ(text(cell->consignee), "Li");
    const auto receiver = cell->deliverMessage.lock()->attributedText();
    ASSERT_TRUE(receiver);
    EXPECT_EQ(receiver->text, "123,x");
    ASSERT_EQ(receiver->runs.size(), 1u);
    // The blue run covers the mobile "123"; the comma and the address "x" follow it without
    // colour.
    EXPECT_EQ(receiver->runs[0].length, 3u);
    EXPECT_EQ(receiver->runs[0].color, gfx::Color::rgb255(0, 0, 255));
    EXPECT_EQ(cell->deliverMessageView.lock()->backgroundColor(), gfx::Color::rgb255(240, 240, 240));
}

TEST_F(GoodsOrders, RepliesOfAnotherActOrWithoutPermissionChangeNothing) {
    launchOnTab();
    auto screen = openOrders();
    // The two rows come from the shop's first reply; every case below must leave both in place.
    ASSERT_EQ(screen->dealsList.size(), 2u);
    struct Case {
        const char* what;
        json reply;
        bool banner;
    } cases[] = {
        {"another act",
         {{"ctl", "biz_goodso"},
          {"act", "other"},
          {"is_auth", 1},
          {"item", json::array()},
          {"page", {{"page", 1}, {"page_total", 1}}}},
         false},
        {"no act",
         {{"ctl", "biz_goodso"}, {"is_auth", 1}, {"item", json::array()}, {"page", {{"page", 1}}}},
         false},
        {"no permission",
         {{"ctl", "biz_goodso"}, {"act", "goodss"}, {"is_auth", 0}, {"item", json::array()}},
         true},
        {"rows absent",
         {{"ctl", "biz_goodso"}, {"act", "goodss"}, {"is_auth", 1}, {"now_time", "12x"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.replyOnce("biz_goodso", "goodss", c.reply);
        pullDown(table(*screen));
        EXPECT_EQ(screen->dealsList.size(), 2u);
        EXPECT_FALSE(kit::RefreshHeader::of(table(*screen))->isRefreshing());
        // The final true in find is passed through as it stands; the expectation is that the
        // banner is found only for a refusal.
        EXPECT_EQ(driver.find("没有操作验证权限", true) != nullptr, c.banner);
        driver.advance(base::Millis{1200});
    }
    // Although "rows absent" keeps the rows, its now_time "12x" is still read.
    EXPECT_EQ(screen->_now_time, 12) << "the last reply's clock, read as the platform reads numbers";
}

}  // namespace
