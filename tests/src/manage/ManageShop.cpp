/*
 * Serves the management tab's requests from in-memory data: the constructor builds the deals,
 * goods, two goods orders and stores, and install points both the deal and goods controllers at
 * one answerer. Each answer runs under mutex_ and picks by act among a paged list, the order list,
 * one order's shipping form and a shipment. A shipment changes the order row and item list that
 * later order-list and form answers read, and it is recorded for shipments(). The setters replace
 * data between requests under the same lock.
 */
#include "ManageShop.h"

#include <algorithm>

#include "support/FakeServer.h"
#include "support/ShopPages.h"

namespace {

using nlohmann::json;

// A reply the client treats as failed: status 0 and the text to show.
json refusal(const std::string& info) {
    return {{"status", 0}, {"info", info}};
}

}  // namespace

// Counts go out as text, as the shop's rows carry them.
json ManageShop::dealRow(std::int64_t id, const std::string& name) {
    return {{"id", id},
            {"sub_name", name},
            {"f_create_time", "2015-03-01 10:00"},
            {"icon", "http://127.0.0.1:1/d.png"},
            {"buy_count", "120"},
            {"refund_count", "3"},
            {"confirm_count", "5"}};
}

json ManageShop::goodsRow(std::int64_t id, const std::string& name) {
    return {{"id", id},
            {"sub_name", name},
            {"f_create_time", "2015-03-02 09:30"},
            {"icon", "http://127.0.0.1:1/g.png"},
            {"buy_count", "8"},
            {"refund_count", "1"}};
}

ManageShop::ManageShop() {
    setDeals(12);
    goods_ = {goodsRow(kGoods, "手工牛轧糖礼盒"), goodsRow(kBigGoods, "桂花酒酿")};
    const auto item = [](std::int64_t id, std::int64_t deal, const char* name) {
        return json{{"id", id},      {"deal_id", deal},
                    {"name", name},  {"deal_icon", "http://127.0.0.1:1/i.png"},
                    {"number", "2"}, {"total_price", "30.00"}};
    };
    // Order 7 belongs to goods 42, but item 13 names deal 43; its row starts undelivered and
    // unarrived.
    Order unshipped;
    unshipped.goods = kGoods;
    unshipped.row = {{"id", kOrder},
                     {"order_sn", "2015030100007"},
                     {"create_time", "2015-03-01 10:00"},
                     {"sub_name", "手工牛轧糖礼盒"},
                     {"icon", "http://127.0.0.1:1/g.png"},
                     {"delivery_status", 0},
                     {"order_status", 0},
                     {"is_arrival", 0},
                     {"refund_status", 0},
                     {"s_total_price", "90.00"},
                     {"total_price", "90"},
                     {"user_name", "李娜"},
                     {"number", "6"},
                     {"consignee", "李娜"},
                     {"mobile", "13800000000"},
                     {"address_str", "杭州市人民路1号"}};
    unshipped.items = {item(11, kGoods, "牛轧糖原味"), item(12, kGoods, "牛轧糖抹茶"),
                       item(13, 43, "包装礼袋")};
    orders_.push_back(unshipped);
    // Order 8 is order 7 with a new id and serial, delivered an hour before kNow, and its one item
    // 21 already in shipped, so its form lists no items.
    Order shipped = unshipped;
    shipped.row["id"] = 8;
    shipped.row["order_sn"] = "2015030100008";
    shipped.row["delivery_status"] = 1;
    shipped.row["delivery_notice"] = {{"delivery_time", kNow - 3600}};
    shipped.items = {item(21, kGoods, "牛轧糖原味")};
    shipped.shipped = {21};
    orders_.push_back(shipped);
    stores_ = {{{"id", "101"}, {"name", "巷口小馆（总店）"}},
               {{"id", "102"}, {"name", "巷口小馆（人民路店）"}}};
}

// The lambda captures this, so the shop has to outlive the server's use of it; "" in the act lists
// stands for the request without act.
void ManageShop::install(support::FakeServer& server) {
    const auto answerer = [this](auto& ctl, auto& act, auto& r) { return answer(ctl, act, r); };
    server.replyAsShop("biz_dealo", {""}, answerer);
    server.replyAsShop("biz_goodso", {"", "goodss", "delivery_form", "do_delivery"}, answerer);
}

// Ids run from 1 to count, so zero or a negative count leaves the list empty.
void ManageShop::setDeals(int count) {
    std::lock_guard lock(mutex_);
    deals_.clear();
    for (int i = 1; i <= count; ++i) deals_.push_back(dealRow(i, "团购套餐" + std::to_string(i)));
}

void ManageShop::setGoods(std::vector<json> rows) {
    std::lock_guard lock(mutex_);
    goods_ = std::move(rows);
}

void ManageShop::setStores(std::vector<json> stores) {
    std::lock_guard lock(mutex_);
    stores_ = std::move(stores);
}

std::vector<ManageShop::Shipment> ManageShop::shipments() const {
    std::lock_guard lock(mutex_);
    return shipments_;
}

// Holds mutex_ through form and ship too, which take no lock of their own. An empty act pages
// deals_ for biz_dealo and goods_ for any other controller. Any act other than goodss and
// delivery_form is taken as a shipment.
json ManageShop::answer(const std::string& ctl, const std::string& act, const support::Request& request) {
    std::lock_guard lock(mutex_);
    if (act.empty())
        return support::pageReply(ctl == "biz_dealo" ? deals_ : goods_, support::requestedPage(request));
    if (act == "goodss") {
        std::vector<json> rows;
        // Ids are compared as text, so the big id matches exactly. For example, data_id 42 yields
        // orders 7 and 8, 43 yields an empty page, and no data_id yields every order.
        const std::string goods = request.param("data_id");
        for (const auto& o : orders_) {
            if (!request.has("data_id") || std::to_string(o.goods) == goods) rows.push_back(o.row);
        }
        json reply = support::pageReply(rows, support::requestedPage(request));
        reply["now_time"] = kNow;
        reply["order_delivery_expire"] = kExpireDays;
        return reply;
    }
    if (act == "delivery_form") return form(request);
    return ship(request);
}

// Lists only the matching order's items not yet in shipped: order 7 gives 11, 12 and 13 until a
// shipment, and order 8 gives an empty doi_list.
json ManageShop::form(const support::Request& request) const {
    const std::string id = request.param("data_id");
    for (const auto& o : orders_) {
        if (std::to_string(o.row["id"].get<std::int64_t>()) != id) continue;
        json items = json::array();
        for (const auto& i : o.items) {
            if (std::find(o.shipped.begin(), o.shipped.end(), i["id"].get<std::int64_t>()) ==
                o.shipped.end()) {
                items.push_back(i);
            }
        }
        return {
            {"rel_deal_id", std::to_string(o.goods)},
            {"doi_list", items},
            {"express_list", json::array({{{"id", "3"}, {"name", "顺丰"}}, {{"id", "4"}, {"name", "圆通"}}})},
            {"location_list", stores_},
            {"express_name", "顺丰"},
            {"address_data",
             {{"consignee", "李娜"}, {"mobile", "13800000000"}, {"address", "杭州市人民路1号"}}}};
    }
    return refusal("没有这个订单");
}

json ManageShop::ship(const support::Request& request) {
    Shipment s;
    s.express_id = request.param("express_id");
    s.delivery_sn = request.param("delivery_sn");
    s.memo = request.param("memo");
    s.location_id = request.param("location_id");
    s.doi_ids = request.params("doi_ids[]");
    // A missing waybill number is refused before any order is looked at.
    if (s.delivery_sn.empty()) return refusal("请填写运单号");
    for (auto& o : orders_) {
        for (const auto& id : s.doi_ids) {
            const auto owns = std::any_of(o.items.begin(), o.items.end(), [&](const json& i) {
                return std::to_string(i["id"].get<std::int64_t>()) == id;
            });
            // The first submitted id that some order owns picks that order.
            if (!owns) continue;
            // Shipping order 7's items a second time is refused here.
            if (o.row["delivery_status"] == 1) return refusal("该订单已发货");
            s.order = o.row["id"].get<std::int64_t>();
            // Every submitted id is marked shipped on this order, and the row turns delivered at
            // kNow, which later lists and forms show. For ids 11 and 12 the reply carries
            // rel_deal_id "42".
            for (const auto& shippedId : s.doi_ids) o.shipped.push_back(std::stoll(shippedId));
            o.row["delivery_status"] = 1;
            o.row["is_arrival"] = 0;
            o.row["delivery_notice"] = {{"delivery_time", kNow}};
            shipments_.push_back(s);
            return {{"status", 1}, {"info", "发货成功"}, {"rel_deal_id", std::to_string(o.goods)}};
        }
    }
    // Reached when no order owns any submitted id, empty doi_ids included.
    return refusal("请选择发货的商品");
}
