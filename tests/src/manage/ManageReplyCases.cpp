// The reply-fuzz cases of the management tab's first screens: the deal and the goods
// list, the goods orders, the shipping form and the shipment, with the management shop
// answering everything else.
#include "ManageReplySteps.h"
#include "manage/ConsumptionCountController.h"
#include "manage/GoodsDetailCell.h"
#include "manage/GoodsDetailController.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"

namespace {

using nlohmann::json;
namespace steps = manage_steps;
using namespace manage_reply_steps;

// Opens the order list from the menu and lets its first page come in.
void openOrders(ReplyFuzzApp& app) {
    arrangeMenu(app);
    app.driver.tap("商品订单");
    app.settle();
    app.driver.advance(base::Millis{400});
}

// The shipping form of the first unshipped order, from the order list.
void openForm(ReplyFuzzApp& app) {
    // An open shipping form is popped first, so that the order list is on top again.
    if (app.top<DeliveryController>(kTab)) app.tab(kTab)->popViewControllerAnimated(false);
    app.settle();
    auto list = app.top<GoodsDetailController>(kTab);
    // With no order list on top nothing is tapped and no form opens.
    if (!list) return;
    for (const auto& c : steps::cellsOf(*list->tableView.lock())) {
        auto cell = std::dynamic_pointer_cast<GoodsDetailCell>(c);
        auto ship = cell ? cell->deliveryBtn.lock() : nullptr;
        // The first cell with a visible ship button is taken; with none of them, no form opens.
        if (ship && !ship->isHidden()) {
            app.driver.tap(*ship);
            return;
        }
    }
}

// The first character of act is checked, so an empty act leaves the key out, as the deal and goods
// list replies do.
json page(const char* ctl, const char* act, json rows, int total = 1) {
    json reply = {
        {"ctl", ctl}, {"is_auth", 1}, {"page", {{"page", 1}, {"page_total", total}}}, {"item", rows}};
    if (*act) reply["act"] = act;
    return reply;
}

json deals() {
    json rows = json::array();
    // Ten deals, ids 1 to 10; page_total 2 says a second page exists.
    for (int i = 1; i <= 10; ++i) rows.push_back(ManageShop::dealRow(i, "团购套餐" + std::to_string(i)));
    return page("biz_dealo", "", rows, 2);
}

std::vector<ReplyCase> manageCases() {
    std::vector<ReplyCase> cases;
    cases.push_back({
        .name = "ManageDealList",
        .ctl = "biz_dealo",
        .reply = deals(),
        .arrange = arrangeMenu,
        .send = [](ReplyFuzzApp& app) { openOrReload<ConsumptionCountController>(app, "团购与商品"); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<ConsumptionCountController>(kTab);
                // The first row must come out as a Tuangou in the variant of row kinds.
                return list && list->dealsList.size() == 10 &&
                       std::holds_alternative<Tuangou>(list->dealsList[0]) && app.driver.isShown("团购套餐1");
            },
    });
    cases.push_back({
        .name = "ManageGoodsList",
        .ctl = "biz_goodso",
        .reply =
            page("biz_goodso", "", json::array({ManageShop::goodsRow(ManageShop::kGoods, "手工牛轧糖礼盒")})),
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeMenu(app);
                app.driver.tap("团购与商品");
                app.settle();
            },
        .send =
            [](ReplyFuzzApp& app) {
                auto list = app.top<ConsumptionCountController>(kTab);
                if (!list) return;
                // The right bar button's view is tapped before goodsBtn, and the success check
                // expects the title "商品列表".
                app.driver.tap(*list->navigationItem()->rightBarButtonItem()->customView());
                app.driver.tap(*list->goodsBtn);
            },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<ConsumptionCountController>(kTab);
                return list && list->title() == "商品列表" && list->dealsList.size() == 1 &&
                       app.driver.isShown("手工牛轧糖礼盒");
            },
    });
    cases.push_back({
        .name = "ManageOrders",
        .ctl = "biz_goodso",
        .act = "goodss",
        .reply =
            [] {
                // A short order row with delivery_status 0, which the check expects to show "未发货".
                json reply = page("biz_goodso", "goodss",
                                  json::array({{{"id", 7},
                                                {"order_sn", "2015030100007"},
                                                {"delivery_status", 0},
                                                {"s_total_price", "90.00"},
                                                {"user_name", "李娜"},
                                                {"number", "6"}}}));
                // The clock and 7 days allowed, as ordersPage in the order tests sends them.
                reply["now_time"] = ManageShop::kNow;
                reply["order_delivery_expire"] = 7;
                return reply;
            }(),
        .arrange = arrangeMenu,
        .send = [](ReplyFuzzApp& app) { openOrReload<GoodsDetailController>(app, "商品订单"); },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<GoodsDetailController>(kTab);
                return list && list->dealsList.size() == 1 && app.driver.isShown("2015030100007") &&
                       app.driver.isShown("未发货");
            },
    });
    cases.push_back({
        .name = "ManageDeliveryForm",
        .ctl = "biz_goodso",
        .act = "delivery_form",
        .reply = {{"ctl", "biz_goodso"},
                  {"act", "delivery_form"},
                  {"is_auth", 1},
                  {"rel_deal_id", "42"},
                  {"doi_list", json::array({{{"id", 11},
                                             {"deal_id", 42},
                                             {"name", "牛轧糖原味"},
                                             {"number", "2"},
                                             {"total_price", "30.00"}}})},
                  {"express_list", json::array({{{"id", "3"}, {"name", "顺丰"}}})},
                  {"location_list", json::array({{{"id", "101"}, {"name", "总店"}}})},
                  {"express_name", "顺丰"},
                  {"address_data",
                   {{"consignee", "李娜"}, {"mobile", "13800000000"}, {"address", "人民路1号"}}}},
        .arrange = openOrders,
        .send = openForm,
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto form = app.top<DeliveryController>(kTab);
                // Success needs the one item id 11 selected, the express id "3" of the listed
                // "顺丰", and location "101" from location_list.
                return form && form->doi_idsDictionary == std::set<std::int64_t>{11} &&
                       form->express_id == "3" && form->location_id == std::optional<std::string>("101") &&
                       app.driver.isShown("牛轧糖原味");
            },
    });
    cases.push_back({
        .name = "ManageShipment",
        .ctl = "biz_goodso",
        .act = "do_delivery",
        .reply = {{"ctl", "biz_goodso"},
                  {"act", "do_delivery"},
                  {"is_auth", 1},
                  {"status", 1},
                  {"info", "发货成功"},
                  {"rel_deal_id", "42"}},
        .arrange = openOrders,
        .send =
            [](ReplyFuzzApp& app) {
                // Without a form on top, the case starts over from the root and the full order
                // list.
                if (!app.top<DeliveryController>(kTab)) {
                    // From every order again: a shipment may have narrowed the list to others.
                    app.tab(kTab)->popToRootViewControllerAnimated(false);
                    app.settle();
                    app.driver.tap("商品订单");
                    app.settle();
                    app.driver.advance(base::Millis{400});
                    openForm(app);
                    app.settle();
                    app.driver.advance(base::Millis{400});
                }
                auto form = app.top<DeliveryController>(kTab);
                if (!form) return;
                // The waybill is typed only into an empty field, so a repeated send does not add
                // to it.
                if (form->orderSn.lock()->text().empty()) steps::typeWaybill(app.driver, *form, "SF1001");
                steps::submit(app.driver, *form);
            },
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<GoodsDetailController>(kTab);
                const auto alert = app.driver.alert();
                // After a shipment the order list is expected to show goods "42", the rel_deal_id
                // of the reply, with the alert of the info text.
                return list && list->data_id == std::optional<std::string>("42") && alert &&
                       alert->message == "发货成功";
            },
    });
    return cases;
}

// The cases are built once, in the order manageCases adds them.
const ReplyCases cases(manageCases());

}  // namespace
