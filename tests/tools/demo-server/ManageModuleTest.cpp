// The management tab's calls of the demo server: the deal and goods lists, the goods
// orders, the shipping form and the shipment.
#include <set>

#include "DemoServerFixture.h"
#include "manage/ManageModule.h"

namespace demo_test {
namespace {

// Drives the management calls of the demo server after a sign-in. It checks the deal and goods
// lists, the goods orders, the shipping form and the shipment against the sample data. orders
// lists every goods order, or those of one goods when data_id is given. form fetches an order's
// shipping form. ship posts a shipment of chosen items with deal id 301 and a fixed memo. itemsOf
// turns a form's doi_list into the ids that ship takes, and orderRow finds one order in the first
// three pages of the full list. The shipment tests then read the shipments and goods_order_items
// tables directly to confirm what was stored.
class ManageServer : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        ASSERT_EQ(signIn().value("status", 0), 1);
    }
    // ctl picks the list, biz_dealo for deals and biz_goodso for goods. Without an act, the reply
    // is the list itself.
    json list(const std::string& ctl, const std::string& page = "1") {
        return post({{"ctl", ctl}, {"page", page}});
    }
    // A null goods sends no data_id, which lists every order. The tests also pass ids that name no
    // goods, and text that is not an id.
    json orders(std::optional<std::string> goods, const std::string& page = "1") {
        net::Form form{{"ctl", "biz_goodso"}, {"act", "goodss"}, {"page", page}};
        if (goods) form["data_id"] = *goods;
        return post(form);
    }
    json form(const std::string& order) {
        return post({{"ctl", "biz_goodso"}, {"act", "delivery_form"}, {"data_id", order}});
    }
    // The defaults make a valid shipment: waybill SF1001, express 0 and store 101. A store of
    // nullopt leaves location_id out of the form, and items go out as the doi_ids list.
    json ship(std::vector<std::string> items, const std::string& waybill = "SF1001",
              const std::string& express = "0", std::optional<std::string> store = "101") {
        net::Form form{{"ctl", "biz_goodso"}, {"act", "do_delivery"},   {"rel_deal_id", "301"},
                       {"memo", "易碎"},      {"delivery_sn", waybill}, {"express_id", express},
                       {"doi_ids", items}};
        if (store) form["location_id"] = *store;
        return post(form);
    }
    // The ids of the order's items that its form offers to ship.
    std::vector<std::string> itemsOf(const std::string& order) {
        std::vector<std::string> ids;
        const json reply = form(order);
        // Ids become strings because ship sends them as form values. An order with nothing left to
        // ship gives an empty vector.
        for (const auto& item : reply["doi_list"]) ids.push_back(std::to_string(item["id"].get<long long>()));
        return ids;
    }
    // Only three pages are searched, and a null json comes back when the id is on none of them.
    json orderRow(std::int64_t id) {
        for (const std::string page : {"1", "2", "3"}) {
            const json reply = orders(std::nullopt, page);
            for (const auto& row : reply["item"]) {
                if (row["id"] == id) return row;
            }
        }
        return nullptr;
    }
};

TEST_F(ManageServer, DealsAndGoodsComeInPagesWithTheirFiguresAndPictures) {
    const json first = list("biz_dealo");
    // Twelve deals: ten on page one and two on page two.
    EXPECT_EQ(first["page"], (json{{"page", 1}, {"page_total", 2}}));
    ASSERT_EQ(first["item"].size(), 10u);
    const json second = list("biz_dealo", "2");
    EXPECT_EQ(second["item"].size(), 2u);
    // A page past the end, however far, has no rows (and no arithmetic overflows on the way).
    for (const char* far : {"4", "922337203685477580", "999999999999999999"}) {
        SCOPED_TRACE(far);
        // Both lists echo the asked page back as a number, even one far past the end, and both
        // hold no rows there.
        for (const json& reply : {list("biz_dealo", far), orders(std::nullopt, far)}) {
            EXPECT_EQ(reply["item"], json::array());
            EXPECT_EQ(reply["page"]["page"], std::stoll(far));
        }
    }
    for (const auto& row : first["item"]) {
        for (const char* key :
             {"sub_name", "f_create_time", "icon", "buy_count", "refund_count", "confirm_count"}) {
            EXPECT_TRUE(row[key].is_string()) << key << " of " << row.dump();
        }
        EXPECT_TRUE(row["id"].is_number_integer());
    }
    const json goods = list("biz_goodso");
    ASSERT_EQ(goods["item"].size(), 3u);
    EXPECT_EQ(goods["page"]["page_total"], 1);
    // Goods rows carry no confirm_count, unlike deal rows.
    EXPECT_FALSE(goods["item"][0].contains("confirm_count"));
    // The pictures are the server's own.
    const std::string icon = goods["item"][0]["icon"];
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port()) + "/images/";
    // The icon must be an absolute URL that starts with this server's own address.
    ASSERT_EQ(icon.rfind(prefix, 0), 0u) << icon;
    httplib::Client client("127.0.0.1", server_->port());
    // prefix ends with /images/, which is eight characters, so cutting at prefix.size() - 8 keeps
    // the path from /images/ on. The body must be over 1000 bytes, so an empty or tiny reply
    // fails.
    auto picture = client.Get(icon.substr(prefix.size() - 8).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_GT(picture->body.size(), 1000u);
}

TEST_F(ManageServer, ADealsConfirmedCountIsTheUsesOfItsCouponsAtTheStores) {
    const auto confirmed = [&] {
        for (const std::string page : {"1", "2"}) {
            const json reply = list("biz_dealo", page);
            for (const auto& row : reply["item"]) {
                if (row["id"] == 1) return row["confirm_count"].get<std::string>();
            }
        }
        return std::string("<none>");
    };
    const std::string before = confirmed();
    ASSERT_EQ(useCoupon(kThreeLeft, "2").value("status", 0), 1);
    // The test expects two uses of the kThreeLeft coupon to raise the count by two, so 5 before
    // means 7 after.
    EXPECT_EQ(confirmed(), std::to_string(std::stoi(before) + 2));
}

TEST_F(ManageServer, OrdersInEveryStateNewestFirstAllOrThoseOfOneGoods) {
    const json all = orders(std::nullopt);
    EXPECT_EQ(all["page"]["page_total"], 3);
    EXPECT_TRUE(all["now_time"].is_number_integer());
    EXPECT_EQ(all["order_delivery_expire"], demo::sample::kDeliveryExpireDays);
    // Each string joins order_status, delivery_status, is_arrival, refund_status and whether a
    // delivery_notice is present. At least twelve different joins must appear among the nougat
    // orders.
    std::set<std::string> looks;
    for (const std::string page : {"1", "2", "3"}) {
        const json reply = orders(std::to_string(demo::sample::kNougat), page);
        for (const auto& row : reply["item"]) {
            looks.insert(row["order_status"].dump() + row["delivery_status"].dump() +
                         row["is_arrival"].dump() + row["refund_status"].dump() +
                         (row.contains("delivery_notice") ? "n" : "-"));
            EXPECT_TRUE(row["s_total_price"].is_string());
        }
    }
    EXPECT_GE(looks.size(), 12u) << "every state that changes a row's look";
    EXPECT_EQ(orders(std::to_string(demo::sample::kRiceWine))["item"].size(), 3u);
    // Each case must give an empty array on page 1, whether the goods has no orders, is unknown or
    // is not a number.
    struct Case {
        const char* what;
        std::string goods;
    } empty[] = {{"goods without orders", std::to_string(demo::sample::kLongjing)},
                 {"unknown goods", "999"},
                 {"not an id", "abc"}};
    for (const auto& c : empty) {
        SCOPED_TRACE(c.what);
        const json reply = orders(c.goods);
        EXPECT_EQ(reply["item"], json::array()) << "an empty list, not none";
        EXPECT_EQ(reply["page"]["page"], 1);
    }
}

TEST_F(ManageServer, AShipmentIsRecordedAndTheOrderShowsShippedAfterwards) {
    const std::string order = std::to_string(demo::sample::kShipOrder);
    // The form before shipping carries deal 301, the express name, three items whose third is of
    // other goods, three stores and the consignee.
    const json before = form(order);
    EXPECT_EQ(before["rel_deal_id"], "301");
    EXPECT_EQ(before["express_name"], "顺丰速运");
    ASSERT_EQ(before["doi_list"].size(), 3u);
    EXPECT_EQ(before["doi_list"][2]["deal_id"], demo::sample::kLongjing) << "the gift is of other goods";
    EXPECT_TRUE(before["express_list"][0]["id"].is_string());
    EXPECT_EQ(before["location_list"].size(), 3u);
    EXPECT_EQ(before["address_data"]["consignee"], "李娜");

    const auto items = itemsOf(order);
    // Only the first two items are shipped, with express 2 and store 102, and the third stays
    // behind.
    const json shipped = ship({items[0], items[1]}, "SF1001", "2", "102");
    EXPECT_EQ(shipped.value("status", 0), 1) << shipped.dump();
    EXPECT_EQ(shipped["rel_deal_id"], "301");

    const json row = orderRow(demo::sample::kShipOrder);
    EXPECT_EQ(row["delivery_status"], 1);
    EXPECT_EQ(row["is_arrival"], 0);
    ASSERT_TRUE(row.contains("delivery_notice"));
    // delivery_time must fall within the last minute, which shows the shipment took the current
    // time.
    EXPECT_GE(row["delivery_notice"]["delivery_time"].get<std::int64_t>(), std::time(nullptr) - 60);
    EXPECT_EQ(form(order)["doi_list"], json::array()) << "nothing left to ship";

    // The stored row must keep the chosen express, waybill and store, and the memo ship always
    // sends.
    SQLite::Database db(options_.db.string());
    SQLite::Statement s(
        db, "SELECT express_id, delivery_sn, memo, location_id FROM shipments WHERE order_id = ?");
    s.bind(1, demo::sample::kShipOrder);
    ASSERT_TRUE(s.executeStep());
    EXPECT_EQ(s.getColumn(0).getInt(), 2);
    EXPECT_EQ(s.getColumn(1).getString(), "SF1001");
    EXPECT_EQ(s.getColumn(2).getString(), "易碎");
    EXPECT_EQ(s.getColumn(3).getInt(), 102);
    // Shipped items point to their shipment through shipment_id, so a count of 2 means exactly the
    // two ticked items.
    SQLite::Statement i(
        db, "SELECT COUNT(*) FROM goods_order_items WHERE order_id = ? AND shipment_id IS NOT NULL");
    i.bind(1, demo::sample::kShipOrder);
    ASSERT_TRUE(i.executeStep());
    EXPECT_EQ(i.getColumn(0).getInt(), 2) << "the unticked gift stays unshipped";
}

TEST_F(ManageServer, AShipmentIsRefusedForWhatCannotBeShipped) {
    const std::string order = std::to_string(demo::sample::kShipOrder);
    const auto items = itemsOf(order);
    // An item of the next order is what mixes two orders in one shipment. at() throws if that
    // order offers no items.
    const auto otherOrder =
        itemsOf(std::to_string(demo::sample::kShipOrder + 1));  // unshipped, refund in progress
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::string waybill, express;
        std::optional<std::string> store;
        const char* info;
    } cases[] = {
        {"an empty waybill", {items[0]}, "", "0", "101", "请填写运单号"},
        {"a waybill of blanks", {items[0]}, "   ", "0", "101", "请填写运单号"},
        {"no items", {}, "SF1", "0", "101", "请选择发货的商品"},
        {"an unknown item", {"999999"}, "SF1", "0", "101", "发货商品不存在"},
        {"not an item id", {"1 OR 1=1"}, "SF1", "0", "101", "发货商品不存在"},
        {"items of two orders", {items[0], otherOrder.at(0)}, "SF1", "0", "101", "一次只能发一个订单的商品"},
        {"an unknown express company", {items[0]}, "SF1", "9", "101", "快递公司不存在"},
        {"a store of no shop", {items[0]}, "SF1", "0", "999", "门店不存在"},
    };
    // Each case differs from a valid shipment in one respect and must be refused with its own
    // message. Afterwards the order must still be unshipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json reply = ship(c.items, c.waybill, c.express, c.store);
        EXPECT_EQ(reply.value("status", -1), 0);
        EXPECT_EQ(reply.value("info", ""), c.info);
    }
    EXPECT_EQ(orderRow(demo::sample::kShipOrder)["delivery_status"], 0) << "nothing shipped";

    // "其他" and no store are fine; a second shipment of the order is not.
    EXPECT_EQ(ship({items[0]}, "SF1", "0", std::nullopt).value("status", 0), 1);
    // With ship's defaults this sends items[1] of the order that was just shipped.
    const json again = ship({items[1]});
    EXPECT_EQ(again.value("status", -1), 0);
    EXPECT_EQ(again.value("info", ""), "该订单已发货");
    // A finished order is refused too.
    const json finished = orders(std::nullopt, "1");
    // Only page one is checked: every row with order_status 1 must offer nothing in its form.
    for (const auto& row : finished["item"]) {
        if (row["order_status"] != 1) continue;
        const auto ids = itemsOf(std::to_string(row["id"].get<std::int64_t>()));
        EXPECT_TRUE(ids.empty()) << "a finished order offers nothing to ship";
    }
}

TEST_F(ManageServer, AFormOfAnUnknownOrderIsRefusedAndTheCallsNeedASignIn) {
    const json unknown = form("999999");
    EXPECT_EQ(unknown.value("status", -1), 0);
    EXPECT_EQ(unknown.value("info", ""), "订单不存在");
    // With the session cleared, every listed ctl and act pair answers both biz_user_status 0 and
    // status 0.
    sessId_.clear();
    for (const auto& [ctl, act] :
         std::vector<std::pair<std::string, std::string>>{{"biz_dealo", ""},
                                                          {"biz_goodso", ""},
                                                          {"biz_goodso", "goodss"},
                                                          {"biz_goodso", "do_delivery"}}) {
        SCOPED_TRACE(ctl + "/" + act);
        net::Form f{{"ctl", ctl}};
        if (!act.empty()) f["act"] = act;
        const json reply = post(f);
        EXPECT_EQ(reply.value("biz_user_status", -1), 0);
        EXPECT_EQ(reply.value("status", -1), 0);
    }
}

}  // namespace
}  // namespace demo_test
