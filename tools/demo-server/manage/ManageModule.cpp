/*
 * Serves the management tab's calls, each a free function that addRoutes registers with the router
 * for signed-in accounts only. Every handler first resolves the account's shop with shopOrRefuse
 * and returns at once when it gets none, leaving the reply as that call set it. The deal and goods
 * lists hand a whole ManageStore result to putPage, while the order list pages by hand with a
 * count query. The shipping form shows what an order still has to ship, and doDelivery checks the
 * form's fields before ManageStore::ship does the checks and writes that need the database.
 */
#include "ManageModule.h"

#include <algorithm>
#include <string>

#include "DemoReply.h"
#include "DemoTime.h"
#include "ManageStore.h"
#include "shop/ShopStore.h"
#include "withdrawal/Money.h"

namespace demo {

namespace {

void dealList(DemoContext& context, nlohmann::json& reply) {
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return;
    reply["is_auth"] = 1;
    // putPage receives the shop's full list and a row builder; the counts go out as strings, not
    // numbers.
    putPage(context, reply, ManageStore(context.db).deals(*shop), [&](const ManageStore::Deal& d) {
        return nlohmann::json{{"id", d.id},
                              {"sub_name", d.name},
                              {"f_create_time", localTime(d.createdAt)},
                              {"icon", context.imageUrl(d.icon)},
                              {"buy_count", std::to_string(d.bought)},
                              {"refund_count", std::to_string(d.refunded)},
                              {"confirm_count", std::to_string(d.confirmed)}};
    });
}

void goodsList(DemoContext& context, nlohmann::json& reply) {
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return;
    reply["is_auth"] = 1;
    putPage(context, reply, ManageStore(context.db).goods(*shop), [&](const ManageStore::Goods& g) {
        return nlohmann::json{{"id", g.id},
                              {"sub_name", g.name},
                              {"f_create_time", localTime(g.createdAt)},
                              {"icon", context.imageUrl(g.icon)},
                              {"buy_count", std::to_string(g.bought)},
                              {"refund_count", std::to_string(g.refunded)}};
    });
}

// Builds one order row; both price fields carry the same text of the order's item total, and
// delivery_notice is added only when the order has a delivery time.
nlohmann::json orderRow(const DemoContext& context, const ManageStore::Order& o) {
    nlohmann::json row = {{"id", o.id},
                          {"order_sn", o.orderSn},
                          {"create_time", localTime(o.createdAt)},
                          {"sub_name", o.goodsName},
                          {"icon", context.imageUrl(o.goodsIcon)},
                          {"order_status", o.orderStatus},
                          {"delivery_status", o.deliveryStatus},
                          {"is_arrival", o.isArrival},
                          {"refund_status", o.refundStatus},
                          {"s_total_price", Money::text(o.totalCents)},
                          {"total_price", Money::text(o.totalCents)},
                          {"user_name", o.buyer},
                          {"number", std::to_string(o.number)},
                          {"consignee", o.consignee},
                          {"mobile", o.mobile},
                          {"address_str", o.address}};
    if (o.deliveredAt) row["delivery_notice"] = {{"delivery_time", *o.deliveredAt}};
    return row;
}

// The orders of the shop, or of the goods `data_id` names.
void orders(DemoContext& context, nlohmann::json& reply) {
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return;
    // Without data_id, goods stays empty and the list covers every order of the shop.
    std::optional<std::int64_t> goods;
    if (context.request.has("data_id")) {
        const auto id = context.request.number("data_id");
        goods = id.value_or(-1);  // no goods of the shop has that id: an empty list
    }
    ManageStore store(context.db);
    const std::int64_t number = askedPage(context);
    const std::int64_t count = store.orderCount(*shop, goods);
    nlohmann::json items = nlohmann::json::array();
    // A page past the last row skips the query and sends an empty item list, while the page
    // counters are still computed from the count.
    if (pageHasRows(number, count)) {
        for (const auto& o : store.orders(*shop, goods, number, kPageSize))
            items.push_back(orderRow(context, o));
    }
    reply["is_auth"] = 1;
    reply["page"] = pageCounters(number, count);
    reply["now_time"] = context.now;
    // The client gets the number of days a shipped order has for receipt before it counts as
    // overdue.
    reply["order_delivery_expire"] = sample::kDeliveryExpireDays;
    reply["item"] = std::move(items);
}

// The shipping form of the order `data_id`: what is left to ship, the companies, the stores.
void deliveryForm(DemoContext& context, nlohmann::json& reply) {
    // Here is_auth is set before the shop lookup, so even a refusal carries it.
    reply["is_auth"] = 1;
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return;
    const auto id = context.request.number("data_id");
    ManageStore store(context.db);
    // A data_id that is not a number gets the same refusal as an unknown order, and store.order
    // only finds orders of this shop, so another shop's order is refused too.
    const auto order = id ? store.order(*shop, *id) : std::nullopt;
    if (!order) return refuse(reply, "订单不存在");
    nlohmann::json items = nlohmann::json::array();
    // Items are offered only while the order is unshipped and its order_status is not 1; already
    // shipped items are left out, so a fully shipped order gives an empty list.
    if (order->deliveryStatus == 0 && order->orderStatus != 1) {
        for (const auto& i : store.items(order->id)) {
            if (i.shipped) continue;
            items.push_back({{"id", i.id},
                             {"deal_id", i.goodsId},
                             {"name", i.name},
                             {"deal_icon", context.imageUrl(i.icon)},
                             {"number", std::to_string(i.number)},
                             {"total_price", Money::text(i.totalCents)}});
        }
    }
    nlohmann::json companies = nlohmann::json::array();
    for (const auto& e : store.expressCompanies())
        companies.push_back({{"id", std::to_string(e.id)}, {"name", e.name}});
    nlohmann::json stores = nlohmann::json::array();
    for (const auto& l : ShopStore(context.db).locations(*context.accountId)) {
        stores.push_back({{"id", std::to_string(l.id)}, {"name", l.name}});
    }
    reply["status"] = 1;
    reply["rel_deal_id"] = std::to_string(order->goodsId);
    reply["doi_list"] = std::move(items);
    reply["express_list"] = std::move(companies);
    reply["location_list"] = std::move(stores);
    reply["express_name"] = order->expressName;
    reply["address_data"] = {
        {"consignee", order->consignee}, {"mobile", order->mobile}, {"address", order->address}};
}

// Strips spaces, tabs, CR and LF from both ends; text made only of these becomes empty. Example: "
// SF12 \n" has first = 2 and last = 5, so substr(2, 4) gives "SF12".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void doDelivery(DemoContext& context, nlohmann::json& reply) {
    reply["is_auth"] = 1;
    const auto shop = shopOrRefuse(context, reply);
    if (!shop) return;
    const DemoRequest& request = context.request;
    ManageStore::Shipment shipment;
    shipment.deliverySn = trimmed(request.text("delivery_sn"));
    if (shipment.deliverySn.empty()) return refuse(reply, "请填写运单号");
    // The limits count bytes of the string, not characters.
    if (shipment.deliverySn.size() > 40) return refuse(reply, "运单号太长");
    shipment.memo = request.text("memo");
    if (shipment.memo.size() > 600) return refuse(reply, "备注太长");
    // A missing express_id becomes "0", which ship reads as no company; any other text is matched
    // by ship against the company ids as text.
    shipment.expressId = request.has("express_id") ? request.text("express_id") : "0";
    if (request.has("location_id")) {
        const auto location = request.number("location_id");
        if (!location) return refuse(reply, "门店不存在");
        shipment.locationId = *location;
    }
    // Each doi_ids entry is parsed through a one-field request so it gets the same number parsing
    // as any other field; a single bad entry refuses the whole shipment.
    for (const auto& text : request.list("doi_ids")) {
        const DemoRequest one({{"id", text}});
        const auto id = one.number("id");
        if (!id) return refuse(reply, "发货商品不存在");
        shipment.itemIds.push_back(*id);
    }
    if (shipment.itemIds.empty()) return refuse(reply, "请选择发货的商品");
    // An empty goodsId means ship refused, and its refusal text is sent as it is.
    const auto done = ManageStore(context.db).ship(*shop, shipment, context.now);
    if (!done.goodsId) return refuse(reply, done.refusal);
    reply["status"] = 1;
    reply["info"] = "发货成功";
    reply["rel_deal_id"] = std::to_string(*done.goodsId);
}

}  // namespace

// The empty second key is the default action of a module, so "biz_goodso" alone gives the goods
// list.
void ManageModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    router.add("biz_dealo", "", Access::SignedIn, dealList);
    router.add("biz_goodso", "", Access::SignedIn, goodsList);
    router.add("biz_goodso", "goodss", Access::SignedIn, orders);
    router.add("biz_goodso", "delivery_form", Access::SignedIn, deliveryForm);
    router.add("biz_goodso", "do_delivery", Access::SignedIn, doDelivery);
}

}  // namespace demo
