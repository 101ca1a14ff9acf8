// The reply-fuzz cases of the coupon screens: the coupon list, the stores of a coupon and
// of a deal, and the redemptions at a store in both modes, with the management and coupon
// shops answering everything else.
#include "CouponShop.h"
#include "ManageReplySteps.h"
#include "manage/CouponController.h"
#include "manage/CouponDetailController.h"
#include "manage/CouponStoresController.h"

namespace {

using nlohmann::json;
using namespace manage_reply_steps;

// The menu's answers come first, then a CouponShop answering the coupon and deal acts, so whatever
// a fuzzed reply does not cover still gets a normal answer.
void arrangeCoupons(ReplyFuzzApp& app) {
    arrangeMenu(app);
    app.keep<CouponShop>().install(app.server);
}

// The stores screen from the row before it: pushed again when it shows already.
void openStores(ReplyFuzzApp& app, const char* row) {
    // A stores screen already on top is popped, and the pop settled, so the tap lands on the row
    // in the list beneath and sends a fresh stores request.
    if (app.top<CouponDetailController>(kTab)) app.tab(kTab)->popViewControllerAnimated(false);
    app.settle();
    app.driver.tap(row);
}

// The redemption list from its store row, or pulled down when it shows already.
void openOrReloadRedemptions(ReplyFuzzApp& app) {
    // A redemption list already on top is reloaded with a pull-down rather than pushed again;
    // otherwise the main store's row is tapped on the stores screen.
    if (auto list = app.top<CouponStoresController>(kTab)) {
        manage_steps::pullDown(app.driver, app.server, *list->_tableView);
        return;
    }
    app.driver.tap("巷口小馆（总店）");
}

// A stores reply in the given module: the header under that mode's key and exactly one store row.
json storesReply(const char* ctl, const char* headerKey, const json& header, const json& store) {
    return {{"ctl", ctl},
            {"act", "locations"},
            {"is_auth", 1},
            {headerKey, header},
            {"locations", json::array({store})}};
}

// The rows go under the key named by act itself ("youhuis" or "deals"). page_total 2 tells the
// list more pages exist, and the single row's sn "P0002" is what the serial column shows.
json redemptionsReply(const char* ctl, const char* act, const char* headerKey, const json& header) {
    return {{"ctl", ctl},
            {"act", act},
            {"is_auth", 1},
            {headerKey, header},
            {"page", {{"page", 1}, {"page_total", 2}}},
            {act, json::array({CouponShop::redemption("YH0002", "P0002")})}};
}

// The coupon header counts with use_count, the deal header with buy_count, as CouponShop::answer
// replies.
const json kCouponHeader = {{"name", "满100减20优惠劵"}, {"use_count", "45"}, {"f_end_time", "2015-12-31"}};
const json kDealHeader = {{"name", "双人超值套餐"}, {"buy_count", "128"}, {"f_end_time", "2015-11-30"}};

bool redemptionsShown(ReplyFuzzApp& app, const char* name) {
    auto list = app.top<CouponStoresController>(kTab);
    // One row, its sn shown, and the header name shown. The reply replaced the shop's 10-row page,
    // and a leftover screen with more rows fails this check.
    return list && list->dealsList.size() == 1 && app.driver.isShown("P0002") && app.driver.isShown(name);
}

std::vector<ReplyCase> couponCases() {
    std::vector<ReplyCase> cases;
    cases.push_back({
        .name = "CouponList",
        .ctl = "biz_youhuio",
        .reply =
            [] {
                // Two coupon rows with ids "1" and "2", so success means exactly 2 rows with 优惠劵1
                // visible.
                json rows = json::array();
                for (int i = 1; i <= 2; ++i)
                    rows.push_back(CouponShop::couponRow(std::to_string(i), "优惠劵" + std::to_string(i)));
                return json{{"ctl", "biz_youhuio"},
                            {"is_auth", 1},
                            {"page", {{"page", 1}, {"page_total", 2}}},
                            {"item", rows}};
            }(),
        .arrange = arrangeCoupons,
        .send = [](ReplyFuzzApp& app) { openOrReload<CouponController>(app, "优惠劵"); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<CouponController>(kTab);
                return list && list->dealsList.size() == 2 && app.driver.isShown("优惠劵1");
            },
    });
    cases.push_back({
        .name = "CouponStores",
        .ctl = "biz_youhuio",
        .act = "locations",
        .reply = storesReply(
            "biz_youhuio", "youhui", kCouponHeader,
            {{"id", "101"}, {"location_id", "101"}, {"name", "巷口小馆（总店）"}, {"use_count", "13"}}),
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeCoupons(app);
                // Arranged on the coupon list, so send only has to tap the coupon row.
                tapRow(app, "优惠劵");
            },
        .send = [](ReplyFuzzApp& app) { openStores(app, "满100减20优惠劵"); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto stores = app.top<CouponDetailController>(kTab);
                return stores && stores->dealsList.size() == 1 && app.driver.isShown("巷口小馆（总店）") &&
                       app.driver.isShown("满100减20优惠劵");
            },
    });
    cases.push_back({
        .name = "DealStores",
        .ctl = "biz_dealo",
        .act = "locations",
        .reply = storesReply(
            "biz_dealo", "deal_info", kDealHeader,
            {{"id", "101"}, {"location_id", "101"}, {"name", "巷口小馆（总店）"}, {"use_count", "3"}}),
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeCoupons(app);
                tapRow(app, "团购与商品");
            },
        .send = [](ReplyFuzzApp& app) { openStores(app, "团购套餐1"); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto stores = app.top<CouponDetailController>(kTab);
                return stores && stores->dealsList.size() == 1 && app.driver.isShown("双人超值套餐");
            },
    });
    cases.push_back({
        .name = "CouponRedemptions",
        .ctl = "biz_youhuio",
        .act = "youhuis",
        .reply = redemptionsReply("biz_youhuio", "youhuis", "youhui", kCouponHeader),
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeCoupons(app);
                tapRow(app, "优惠劵");
                // Arrange stops at the stores screen; send then taps the store row, or pulls down
                // on later rounds.
                tapRow(app, "满100减20优惠劵");
            },
        .send = openOrReloadRedemptions,
        .succeeded = [](ReplyFuzzApp& app) { return redemptionsShown(app, "满100减20优惠劵"); },
    });
    cases.push_back({
        .name = "DealRedemptions",
        .ctl = "biz_dealo",
        .act = "deals",
        .reply = redemptionsReply("biz_dealo", "deals", "deal_info", kDealHeader),
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeCoupons(app);
                tapRow(app, "团购与商品");
                tapRow(app, "团购套餐1");
            },
        .send = openOrReloadRedemptions,
        .succeeded = [](ReplyFuzzApp& app) { return redemptionsShown(app, "双人超值套餐"); },
    });
    return cases;
}

// Built at namespace scope, so the five cases are constructed during static initialization of this
// file.
const ReplyCases cases(couponCases());

}  // namespace
