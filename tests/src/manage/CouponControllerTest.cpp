/*
 * Drives the coupon screens through the UI driver against the fake server and checks both what
 * they send and what they show. The three screens covered are the coupon list, the store list of a
 * coupon or deal (CouponDetailController) and the redemption list at one store
 * (CouponStoresController). Each test launches on the tab and either taps its way down or builds a
 * screen directly. It then reads the server's recorded requests by module ("biz_youhuio" or
 * "biz_dealo") and act, and compares the labels and row counts. A scripted server.replyOnce is
 * always set before the tap or pull whose request it answers; anything unscripted is answered by
 * CouponShop.
 */
#include "CouponShop.h"
#include "ManageFixture.h"
#include "kit/ProgressHUD.h"
#include "manage/ConsumptionCountController.h"
#include "manage/CouponCell.h"
#include "manage/CouponController.h"
#include "manage/CouponDetailController.h"
#include "manage/CouponStoresCell.h"
#include "manage/CouponStoresController.h"
#include "ui/View.h"

namespace {

using nlohmann::json;

// Fixture with helpers shared by the tests below: tapping a row and waiting, reading the serial
// column, reading the three header labels, checking where the table starts, and opening a
// redemption list with chosen ids.
class Coupons : public ManageFixture {
protected:
    // Taps the row showing `text` and lets the pushed screen's first reply arrive.
    template <class T>
    std::shared_ptr<T> tapRow(const std::string& text) {
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a pointer; when the tap fails the result may be null or the wrong screen, so callers
        // ASSERT on it.
        EXPECT_TRUE(driver.tap(text)) << driver.describe();
        settle();
        // The second settle after advancing the clock handles what the 400 ms let through, so the
        // pushed screen's fields are filled when top<T>() returns it.
        driver.advance(base::Millis{400});
        settle();
        return top<T>();
    }
    // The serials the redemption list shows, in row order.
    static std::vector<std::string> serials(CouponStoresController& list) {
        std::vector<std::string> out;
        // Cells that are not CouponStoresCell are skipped by the cast, so other cell types never
        // add an entry.
        for (const auto& c : cellsOf(*list._tableView)) {
            if (auto cell = std::dynamic_pointer_cast<CouponStoresCell>(c))
                out.push_back(text(cell->youhui_sn));
        }
        return out;
    }
    // The header as the three labels show it.
    template <class Screen>
    static std::vector<std::string> header(const Screen& screen) {
        // Order is name, use count, end date, which is the order of every expected header vector
        // in the tests.
        return {text(screen.name), text(screen.use_count), text(screen.f_end_time)};
    }
    // Asserts that the table sits flush under the header view and returns its y; the tests call it
    // only for the assertion.
    template <class Screen>
    static double tableTop(const Screen& screen, const ui::View& table) {
        EXPECT_EQ(table.frame().y(), screen.titleView.lock()->frame().maxY())
            << "the table starts under the header";
        return table.frame().y();
    }
    std::shared_ptr<CouponStoresController> openRedemptions(std::optional<std::string> coupon,
                                                            std::optional<std::string> store) {
        // Builds the redemption screen by hand instead of tapping a store row, so a test can
        // choose the ids; std::nullopt leaves an id unset.
        auto screen = std::make_shared<CouponStoresController>();
        // The title is the store's name, as the tap path sets it before any reply.
        screen->titles = "巷口小馆（总店）";
        screen->youhui_id = std::move(coupon);
        screen->location_id = std::move(store);
        return open(screen);
    }
};

// Walks coupon list → stores of the first coupon → redemptions at store 101, with paging at both
// lists.
TEST_F(Coupons, ACouponIsFollowedToItsStoresAndToTheRedemptionsThere) {
    launchOnTab();
    ASSERT_TRUE(driver.tap("优惠劵"));
    settle();
    driver.advance(base::Millis{400});
    auto list = top<CouponController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "优惠劵列表");
    // CouponShop holds 12 coupons, so the first page of ten shows 10.
    ASSERT_EQ(list->dealsList.size(), 10u);
    const auto first = server.requestsFor("biz_youhuio", "");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].param("page"), "1");
    // The list request has an empty act, and the key is absent rather than sent empty.
    EXPECT_FALSE(first[0].has("act"));
    auto cell = std::dynamic_pointer_cast<CouponCell>(cellsOf(*list->tableView.lock()).at(0));
    ASSERT_TRUE(cell);
    EXPECT_EQ((std::vector<std::string>{text(cell->name), text(cell->f_end_time), text(cell->user_count),
                                        text(cell->use_count)}),
              (std::vector<std::string>{"满100减20优惠劵", "2015-12-31", "120", "45"}));
    // Pulling up asks for page 2, which holds the remaining 2 coupons: 10 + 2 = 12.
    pullUp(*list->tableView.lock());
    settle();
    EXPECT_EQ(list->dealsList.size(), 12u);
    EXPECT_EQ(server.requestsFor("biz_youhuio", "").back().param("page"), "2");
    pullDown(*list->tableView.lock());
    savePicture("coupon-list.png");

    // The coupon's stores.
    auto stores = tapRow<CouponDetailController>("满100减20优惠劵");
    ASSERT_TRUE(stores);
    EXPECT_EQ(stores->title(), "优惠劵门店列表");
    const auto storeRequests = server.requestsFor("biz_youhuio", "locations");
    ASSERT_EQ(storeRequests.size(), 1u);
    // The tapped coupon's id goes in data_id; for coupon 满100减20优惠劵 that is kCoupon ("4").
    EXPECT_EQ(storeRequests[0].param("data_id"), CouponShop::kCoupon);
    // The header comes from the shop's "youhui" object; the use count is 45, not the row's
    // user_count of 120.
    EXPECT_EQ(header(*stores), (std::vector<std::string>{"满100减20优惠劵", "45", "2015-12-31"}));
    EXPECT_EQ(text(stores->use_caption), "已使用:");
    // The shop lists two stores, 101 and 102, for every coupon.
    ASSERT_EQ(stores->dealsList.size(), 2u);
    tableTop(*stores, *stores->tableView.lock());
    // The overlay shown while loading must be gone once the reply is handled.
    EXPECT_FALSE(hudShowing(*stores)) << "the overlay went with the reply";
    savePicture("coupon-stores.png");

    // The redemptions at the main store: its name is the title before any reply.
    ASSERT_TRUE(driver.tap("巷口小馆（总店）"));
    settle();
    auto redemptions = top<CouponStoresController>();
    ASSERT_TRUE(redemptions);
    EXPECT_EQ(redemptions->title(), "巷口小馆（总店）");
    driver.advance(base::Millis{400});
    settle();
    const auto sent = server.requestsFor("biz_youhuio", "youhuis");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("youhui_id"), CouponShop::kCoupon);
    // In coupon mode the shop puts 101 in location_id and 9101 in id; reading id would ask for
    // store 9101, which has no redemptions.
    EXPECT_EQ(sent[0].param("location_id"), CouponShop::kStore)
        << "a coupon's store row names it in location_id";
    EXPECT_EQ(sent[0].param("page"), "1");
    EXPECT_FALSE(sent[0].has("deal_id"));
    EXPECT_EQ(header(*redemptions), (std::vector<std::string>{"满100减20优惠劵", "45", "2015-12-31"}));
    // 13 redemptions at store 101 give a first page of 10.
    EXPECT_EQ(redemptions->dealsList.size(), 10u);
    tableTop(*redemptions, *redemptions->_tableView);
    savePicture("coupon-redemptions.png");
    pullUp(*redemptions->_tableView);
    settle();
    // Page 2 adds the last 3: 10 + 3 = 13 = kRedemptions.
    EXPECT_EQ(redemptions->dealsList.size(), std::size_t{CouponShop::kRedemptions});
    EXPECT_EQ(server.requestsFor("biz_youhuio", "youhuis").back().param("page"), "2");
    pullUp(*redemptions->_tableView);
    // 13 rows make two pages of ten, so a pull-up after page 2 sends no request; the count is read
    // without settling.
    EXPECT_EQ(server.requestsFor("biz_youhuio", "youhuis").size(), 2u) << "no third page";
}

// The same path from a deal row on the goods tab, with an id a double cannot hold.
TEST_F(Coupons, ADealRowIsFollowedToItsStoresAndRedemptionsWithItsFullId) {
    // The deal's id 9007199254740993 would become 9007199254740992 through a double, so the exact
    // data_id check below catches any such conversion.
    server.replyOnce("biz_dealo", "",
                     {{"ctl", "biz_dealo"},
                      {"is_auth", 1},
                      {"page", {{"page", 1}, {"page_total", 1}}},
                      {"item", json::array({ManageShop::dealRow(9007199254740993, "大团购")})}});
    launchOnTab();
    ASSERT_TRUE(driver.tap("团购与商品"));
    settle();
    driver.advance(base::Millis{400});
    ASSERT_TRUE(top<ConsumptionCountController>());

    auto stores = tapRow<CouponDetailController>("大团购");
    ASSERT_TRUE(stores);
    EXPECT_EQ(stores->title(), "优惠劵门店列表") << "the same title in deal mode";
    const auto storeRequests = server.requestsFor("biz_dealo", "locations");
    ASSERT_EQ(storeRequests.size(), 1u);
    // The store request goes to biz_dealo, carrying the deal's id unchanged.
    EXPECT_EQ(storeRequests[0].param("data_id"), CouponShop::kBigDeal);
    EXPECT_TRUE(server.requestsFor("biz_youhuio", "locations").empty());
    // In deal mode the middle label shows the header's buy_count (128) and the end date is the
    // deal's.
    EXPECT_EQ(header(*stores), (std::vector<std::string>{"双人超值套餐", "128", "2015-11-30"}));
    EXPECT_EQ(text(stores->use_caption), "已售:");

    auto redemptions = tapRow<CouponStoresController>("巷口小馆（总店）");
    ASSERT_TRUE(redemptions);
    // The redemption screen is put in deal mode, named "tuangou".
    EXPECT_EQ(redemptions->typeName, "tuangou");
    const auto sent = server.requestsFor("biz_dealo", "deals");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("deal_id"), CouponShop::kBigDeal) << "the deal's id goes under deal_id";
    // In deal mode the shop puts 101 in id and 9101 in location_id, so the store must be read from
    // id here.
    EXPECT_EQ(sent[0].param("location_id"), CouponShop::kStore) << "a deal's store row names it in id";
    EXPECT_FALSE(sent[0].has("youhui_id"));
    EXPECT_EQ(header(*redemptions), (std::vector<std::string>{"双人超值套餐", "128", "2015-11-30"}));
    EXPECT_EQ(text(redemptions->use_caption), "已售:");
    ASSERT_EQ(redemptions->dealsList.size(), 10u);
    // Deal redemptions carry sn "SN1001"…, which the serial column shows instead of youhui_sn
    // "YH1001".
    EXPECT_EQ(serials(*redemptions).at(0), "SN1001");
    pullUp(*redemptions->_tableView);
    settle();
    EXPECT_EQ(redemptions->dealsList.size(), std::size_t{CouponShop::kRedemptions});
    EXPECT_EQ(server.requestsFor("biz_dealo", "deals").back().param("page"), "2");
}

// The serial column falls back to youhui_sn when sn is null (left out by redemption()) or empty; a
// string sn is shown as is, and a number is shown as its digits.
TEST_F(Coupons, TheSerialColumnShowsTheSnWhenItHasOne) {
    launchOnTab();
    // Scripted after launch but before the screen opens, so it answers the screen's first request.
    server.replyOnce(
        "biz_youhuio", "youhuis",
        {{"ctl", "biz_youhuio"},
         {"act", "youhuis"},
         {"is_auth", 1},
         {"page", {{"page", 1}, {"page_total", 1}}},
         {"youhuis",
          json::array({CouponShop::redemption("YH0001", nullptr), CouponShop::redemption("YH0002", ""),
                       CouponShop::redemption("YH0003", "P0003"), CouponShop::redemption("YH0004", 42)})}});
    auto list = openRedemptions(CouponShop::kCoupon, CouponShop::kStore);
    EXPECT_EQ(serials(*list), (std::vector<std::string>{"YH0001", "YH0002", "P0003", "42"}));
}

// Table of redemption replies showing which parts of the screen a reply may change, depending on
// its act, is_auth and keys.
TEST_F(Coupons, RedemptionRepliesChangeOnlyWhatTheirActAndContentsAllow) {
    launchOnTab();
    auto list = openRedemptions(CouponShop::kCoupon, CouponShop::kStore);
    ASSERT_EQ(list->dealsList.size(), 10u);
    const json rows = json::array({CouponShop::redemption("YH9", "")});
    const json page1 = {{"page", 1}, {"page_total", 1}};
    // f_end_time is null, so the first case expects an empty end label, and use_count 7 is a
    // number shown as "7".
    const json coupon = {{"name", "新名字"}, {"use_count", 7}, {"f_end_time", nullptr}};
    const std::vector<std::string> good = {"满100减20优惠劵", "45", "2015-12-31"};
    // Each case gives the reply, then the header, row count and total_page expected after it.
    struct Case {
        const char* what;
        json reply;
        std::vector<std::string> header;
        std::size_t rows;
        std::int32_t total_page;  // 0: as the pull-down left it
    } cases[] = {
        {"a header but no rows: the header changes, the rows stay",
         {{"ctl", "biz_youhuio"}, {"act", "youhuis"}, {"is_auth", 1}, {"youhui", coupon}, {"page", page1}},
         {"新名字", "7", ""},
         10,
         1},
        {"rows but no header: the header empties",
         {{"ctl", "biz_youhuio"}, {"act", "youhuis"}, {"is_auth", 1}, {"page", page1}, {"youhuis", rows}},
         {"", "", ""},
         1,
         1},
        {"another act: nothing changes",
         {{"ctl", "biz_youhuio"},
          {"act", "deals"},
          {"is_auth", 1},
          {"deal_info", coupon},
          {"page", page1},
          {"deals", rows},
          {"youhuis", rows}},
         good,
         10,
         0},
        {"no act: nothing changes",
         {{"ctl", "biz_youhuio"}, {"is_auth", 1}, {"youhui", coupon}, {"page", page1}, {"youhuis", rows}},
         good,
         10,
         0},
        {"no is_auth: nothing changes",
         {{"ctl", "biz_youhuio"}, {"act", "youhuis"}, {"youhui", coupon}, {"page", page1}, {"youhuis", rows}},
         good,
         10,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pullDown(*list->_tableView);  // back to the shop's page 1
        // Every case starts from the same screen: the shop's page 1 with 10 rows and the coupon's
        // header.
        ASSERT_EQ(header(*list), good);
        server.replyOnce("biz_youhuio", "youhuis", c.reply);
        pullDown(*list->_tableView);
        // Only a reply with act "youhuis" and is_auth changes anything. The header is replaced
        // even when the key is absent, which empties it; the rows are replaced only when "youhuis"
        // is present.
        EXPECT_EQ(header(*list), c.header);
        EXPECT_EQ(list->dealsList.size(), c.rows);
        EXPECT_EQ(list->pagedList().total_page(), c.total_page);
        // The refresh ends even for ignored replies, so the pull-down never stays spinning.
        EXPECT_FALSE(kit::RefreshHeader::of(*list->_tableView)->isRefreshing())
            << "every reply ends the refresh";
    }
}

// Table of store-list replies for a coupon screen opened directly, each on a fresh screen.
TEST_F(Coupons, StoreListRepliesTakeTheHeaderByTheirModuleAndTheRowsIfAny) {
    launchOnTab();
    const json stores =
        json::array({{{"id", "9101"}, {"location_id", "101"}, {"name", "总店"}, {"use_count", "3"}}});
    const json coupon = {{"name", "满100减20优惠劵"}, {"use_count", "45"}, {"f_end_time", "2015-12-31"}};
    // What the header shows when no reply has filled it.
    const std::vector<std::string> asLoaded = {"", "0", "-"};  // the layout file's, and no name
    struct Case {
        const char* what;
        json reply;
        std::vector<std::string> header;
        std::size_t rows;
    } cases[] = {
        {"another module: the header stays, the rows are taken",
         {{"ctl", "biz_other"}, {"is_auth", 1}, {"youhui", coupon}, {"locations", stores}},
         asLoaded,
         1},
        {"no rows: the header is filled, no rows",
         {{"ctl", "biz_youhuio"}, {"is_auth", 1}, {"youhui", coupon}, {"locations", nullptr}},
         {"满100减20优惠劵", "45", "2015-12-31"},
         0},
        {"the module without its header: the header empties",
         {{"ctl", "biz_youhuio"}, {"is_auth", 1}, {"locations", stores}},
         {"", "", ""},
         1},
        {"no is_auth: nothing changes",
         {{"ctl", "biz_youhuio"}, {"youhui", coupon}, {"locations", stores}},
         asLoaded,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Scripted before the screen is built, so the screen's only request gets it.
        server.replyOnce("biz_youhuio", "locations", c.reply);
        auto screen = std::make_shared<CouponDetailController>();
        screen->id = CouponShop::kCoupon;
        open(screen);
        EXPECT_EQ(header(*screen), c.header);
        EXPECT_EQ(screen->dealsList.size(), c.rows);
        EXPECT_FALSE(hudShowing(*screen));
        // Each case pops its screen so the next one is pushed onto the same stack depth.
        tab().popViewControllerAnimated(false);
        settle();
    }
}

// A coupon row without id and a store row without location_id lead to requests that leave those
// keys out instead of sending an empty value.
TEST_F(Coupons, IdsNeverHandedOverAreLeftOutOfTheRequests) {
    launchOnTab();
    // A coupon row without an id, whose store row has no location_id.
    server.replyOnce("biz_youhuio", "",
                     {{"ctl", "biz_youhuio"},
                      {"is_auth", 1},
                      {"page", {{"page", 1}, {"page_total", 1}}},
                      {"item", json::array({{{"name", "无号优惠劵"}, {"use_count", "1"}}})}});
    server.replyOnce("biz_youhuio", "locations",
                     {{"ctl", "biz_youhuio"},
                      {"act", "locations"},
                      {"is_auth", 1},
                      {"locations", json::array({{{"id", "9"}, {"name", "无号门店"}, {"use_count", "1"}}})}});
    ASSERT_TRUE(driver.tap("优惠劵"));
    settle();
    driver.advance(base::Millis{400});
    ASSERT_TRUE(tapRow<CouponDetailController>("无号优惠劵"));
    // With no coupon id, the stores request has no data_id.
    EXPECT_FALSE(server.requestsFor("biz_youhuio", "locations").at(0).has("data_id"));
    ASSERT_TRUE(tapRow<CouponStoresController>("无号门店"));
    const auto sent = server.requestsFor("biz_youhuio", "youhuis").at(0);
    // The redemptions request also lacks youhui_id, because the coupon never had one, and lacks
    // location_id, because the coupon-mode store row had none; the page is still sent.
    EXPECT_FALSE(sent.has("youhui_id"));
    EXPECT_FALSE(sent.has("location_id"));
    EXPECT_EQ(sent.param("page"), "1");
}

}  // namespace
