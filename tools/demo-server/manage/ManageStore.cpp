/*
 * Runs the management module's SQL on db_ through SQLiteCpp, with outside values only as bound
 * parameters. Reads are scoped to a shop by its supplier id, reached through the goods or offer a
 * row belongs to, so another shop's rows look like missing ones. The order queries share one
 * column list, kOrderColumns, which orderFrom reads by position, and one WHERE clause from
 * orderFilter, whose parameters bindFilter binds. ship is the only write of several steps and runs
 * in one transaction; the add methods insert the sample data.
 */
#include "ManageStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <set>

namespace demo {

namespace {

// The column positions here are the indexes orderFrom reads, so the two must change together; the
// item count and total are sums over the order's items, 0 when it has none.
constexpr const char* kOrderColumns =
    "o.id, o.goods_id, g.name, g.icon, o.order_sn, o.created_at, o.buyer, "
    "(SELECT COALESCE(SUM(i.number), 0) FROM goods_order_items i WHERE i.order_id = o.id), "
    "(SELECT COALESCE(SUM(i.total_cents), 0) FROM goods_order_items i WHERE i.order_id = o.id), "
    "o.order_status, o.delivery_status, o.is_arrival, o.refund_status, o.consignee, o.mobile, o.address, "
    "o.express_name, o.delivered_at";

// A NULL delivered_at leaves deliveredAt empty instead of reading it as 0.
ManageStore::Order orderFrom(SQLite::Statement& q) {
    ManageStore::Order o;
    o.id = q.getColumn(0).getInt64();
    o.goodsId = q.getColumn(1).getInt64();
    o.goodsName = q.getColumn(2).getString();
    o.goodsIcon = q.getColumn(3).getString();
    o.orderSn = q.getColumn(4).getString();
    o.createdAt = q.getColumn(5).getInt64();
    o.buyer = q.getColumn(6).getString();
    o.number = q.getColumn(7).getInt64();
    o.totalCents = q.getColumn(8).getInt64();
    o.orderStatus = q.getColumn(9).getInt64();
    o.deliveryStatus = q.getColumn(10).getInt64();
    o.isArrival = q.getColumn(11).getInt64();
    o.refundStatus = q.getColumn(12).getInt64();
    o.consignee = q.getColumn(13).getString();
    o.mobile = q.getColumn(14).getString();
    o.address = q.getColumn(15).getString();
    o.expressName = q.getColumn(16).getString();
    if (!q.getColumn(17).isNull()) o.deliveredAt = q.getColumn(17).getInt64();
    return o;
}

// "WHERE ..." of the shop's orders, of one goods when given; binds from index 1.
std::string orderFilter(std::optional<std::int64_t> goodsId) {
    // The supplier id is parameter 1 and the goods id, when given, parameter 2; callers add their
    // own parameters after these.
    return std::string(" FROM goods_orders o JOIN goods g ON g.id = o.goods_id WHERE g.supplier_id = ?") +
           (goodsId ? " AND o.goods_id = ?" : "");
}

void bindFilter(SQLite::Statement& q, std::int64_t supplierId, std::optional<std::int64_t> goodsId) {
    q.bind(1, supplierId);
    if (goodsId) q.bind(2, *goodsId);
}

}  // namespace

// Only offers of kind 'deal' that have a listing row appear, because of the inner join; the
// confirmed count sums the count of every use of every code of the offer, 0 when none.
std::vector<ManageStore::Deal> ManageStore::deals(std::int64_t supplierId) {
    SQLite::Statement q(db_,
                        "SELECT f.id, f.name, l.icon, l.created_at, l.bought, l.refunded, "
                        "(SELECT COALESCE(SUM(u.count), 0) FROM codes c JOIN code_uses u ON u.code_id = c.id "
                        " WHERE c.offer_id = f.id) "
                        "FROM offers f JOIN deal_listings l ON l.offer_id = f.id "
                        "WHERE f.supplier_id = ? AND f.kind = 'deal' ORDER BY l.created_at DESC, f.id");
    q.bind(1, supplierId);
    std::vector<Deal> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                       q.getColumn(3).getInt64(), q.getColumn(4).getInt64(), q.getColumn(5).getInt64(),
                       q.getColumn(6).getInt64()});
    }
    return out;
}

// Bought sums only items of this goods inside orders of this goods, so a gift item of another
// goods in such an order counts for neither; refunded counts this goods' orders with refund_status
// 2.
std::vector<ManageStore::Goods> ManageStore::goods(std::int64_t supplierId) {
    SQLite::Statement q(
        db_,
        "SELECT g.id, g.name, g.icon, g.created_at, "
        "(SELECT COALESCE(SUM(i.number), 0) FROM goods_order_items i JOIN goods_orders o "
        " ON o.id = i.order_id WHERE o.goods_id = g.id AND i.goods_id = g.id), "
        "(SELECT COUNT(*) FROM goods_orders o WHERE o.goods_id = g.id AND o.refund_status = 2) "
        "FROM goods g WHERE g.supplier_id = ? ORDER BY g.created_at DESC, g.id");
    q.bind(1, supplierId);
    std::vector<Goods> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                       q.getColumn(3).getInt64(), q.getColumn(4).getInt64(), q.getColumn(5).getInt64()});
    }
    return out;
}

std::int64_t ManageStore::orderCount(std::int64_t supplierId, std::optional<std::int64_t> goodsId) {
    SQLite::Statement q(db_, "SELECT COUNT(*)" + orderFilter(goodsId));
    bindFilter(q, supplierId, goodsId);
    // COUNT(*) always yields exactly one row, so the step result is not checked.
    q.executeStep();
    return q.getColumn(0).getInt64();
}

std::vector<ManageStore::Order> ManageStore::orders(std::int64_t supplierId,
                                                    std::optional<std::int64_t> goodsId, std::int64_t page,
                                                    int pageSize) {
    SQLite::Statement q(db_, std::string("SELECT ") + kOrderColumns + orderFilter(goodsId) +
                                 " ORDER BY o.created_at DESC, o.id DESC LIMIT ? OFFSET ?");
    bindFilter(q, supplierId, goodsId);
    // The LIMIT and OFFSET parameters follow those of the filter, at 2 and 3 or at 3 and 4.
    // Example: page 3 with pageSize 10 binds LIMIT 10 OFFSET 20.
    const int next = goodsId ? 3 : 2;
    q.bind(next, pageSize);
    q.bind(next + 1, (page - 1) * pageSize);
    std::vector<Order> out;
    while (q.executeStep()) out.push_back(orderFrom(q));
    return out;
}

std::optional<ManageStore::Order> ManageStore::order(std::int64_t supplierId, std::int64_t orderId) {
    // The supplier filter makes an order of another shop come back empty, just like an unknown id.
    SQLite::Statement q(db_,
                        std::string("SELECT ") + kOrderColumns + orderFilter(std::nullopt) + " AND o.id = ?");
    q.bind(1, supplierId);
    q.bind(2, orderId);
    if (!q.executeStep()) return std::nullopt;
    return orderFrom(q);
}

std::vector<ManageStore::Item> ManageStore::items(std::int64_t orderId) {
    // The shipped flag is whether a shipment holds the item, and the icon is that of the item's
    // own goods, which can differ from the order's goods.
    SQLite::Statement q(
        db_,
        "SELECT i.id, i.goods_id, i.name, g.icon, i.number, i.total_cents, i.shipment_id IS NOT NULL "
        "FROM goods_order_items i JOIN goods g ON g.id = i.goods_id WHERE i.order_id = ? ORDER BY i.id");
    q.bind(1, orderId);
    std::vector<Item> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getString(),
                       q.getColumn(3).getString(), q.getColumn(4).getInt64(), q.getColumn(5).getInt64(),
                       q.getColumn(6).getInt() != 0});
    }
    return out;
}

std::vector<ManageStore::Express> ManageStore::expressCompanies() {
    SQLite::Statement q(db_, "SELECT id, name FROM express_companies ORDER BY id");
    std::vector<Express> out;
    while (q.executeStep()) out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString()});
    return out;
}

ManageStore::Shipped ManageStore::ship(std::int64_t supplierId, const Shipment& shipment, std::int64_t now) {
    // IMMEDIATE takes the write lock before the checks, so no other writer can change the items or
    // the order between checking and writing; every early return drops the transaction
    // uncommitted, which rolls it back.
    SQLite::Transaction t(db_, SQLite::TransactionBehavior::IMMEDIATE);
    // Every item must be one of one order of the shop, none shipped yet.
    std::optional<std::int64_t> orderId;
    std::set<std::int64_t> seen;
    SQLite::Statement q(db_,
                        "SELECT i.order_id, i.shipment_id IS NOT NULL FROM goods_order_items i "
                        "JOIN goods_orders o ON o.id = i.order_id JOIN goods g ON g.id = o.goods_id "
                        "WHERE i.id = ? AND g.supplier_id = ?");
    for (std::int64_t itemId : shipment.itemIds) {
        // Repeated item ids are checked once, and seen later holds each distinct id for marking.
        if (!seen.insert(itemId).second) continue;
        q.reset();
        q.bind(1, itemId);
        q.bind(2, supplierId);
        if (!q.executeStep()) return {std::nullopt, "发货商品不存在"};
        const std::int64_t owner = q.getColumn(0).getInt64();
        // All items must belong to the first item's order; a mix of orders is refused.
        if (orderId && *orderId != owner) return {std::nullopt, "一次只能发一个订单的商品"};
        if (q.getColumn(1).getInt() != 0) return {std::nullopt, "该订单已发货"};
        orderId = owner;
    }
    // An empty itemIds leaves orderId unset and gets this refusal.
    if (!orderId) return {std::nullopt, "请选择发货的商品"};
    const auto target = order(supplierId, *orderId);
    if (!target) return {std::nullopt, "发货商品不存在"};
    // The order-level checks come after the item checks: a finished order, one already marked
    // shipped, or one whose refund_status is 2 cannot ship.
    if (target->orderStatus == 1) return {std::nullopt, "该订单已完结"};
    if (target->deliveryStatus != 0) return {std::nullopt, "该订单已发货"};
    if (target->refundStatus == 2) return {std::nullopt, "该订单已退款"};
    std::int64_t express = 0;
    if (shipment.expressId != "0") {
        // The id is compared as text, so "1" matches company 1 while "01" or " 1" do not.
        SQLite::Statement q(db_, "SELECT id FROM express_companies WHERE CAST(id AS TEXT) = ?");
        q.bind(1, shipment.expressId);
        if (!q.executeStep()) return {std::nullopt, "快递公司不存在"};
        express = q.getColumn(0).getInt64();
    }
    if (shipment.locationId) {
        // The store, when given, must belong to the same shop.
        SQLite::Statement q(db_, "SELECT 1 FROM locations WHERE id = ? AND supplier_id = ?");
        q.bind(1, *shipment.locationId);
        q.bind(2, supplierId);
        if (!q.executeStep()) return {std::nullopt, "门店不存在"};
    }

    SQLite::Statement record(
        db_,
        "INSERT INTO shipments (order_id, express_id, delivery_sn, memo, location_id, shipped_at) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    record.bind(1, *orderId);
    record.bind(2, express);
    record.bind(3, shipment.deliverySn);
    record.bind(4, shipment.memo);
    if (shipment.locationId) {
        record.bind(5, *shipment.locationId);
    } else {
        // bind with no value binds NULL, so the shipment records no store.
        record.bind(5);
    }
    record.bind(6, now);
    record.exec();
    // This is the rowid of the shipments row just inserted, which the items now point to.
    const std::int64_t shipmentId = db_.getLastInsertRowid();
    SQLite::Statement mark(db_, "UPDATE goods_order_items SET shipment_id = ? WHERE id = ?");
    for (std::int64_t itemId : seen) {
        mark.bind(1, shipmentId);
        mark.bind(2, itemId);
        mark.exec();
        mark.reset();
    }
    // The whole order is marked shipped even when some of its unshipped items were left out;
    // afterwards the form lists no items and a further ship of this order is refused.
    SQLite::Statement shipped(
        db_, "UPDATE goods_orders SET delivery_status = 1, is_arrival = 0, delivered_at = ? WHERE id = ?");
    shipped.bind(1, now);
    shipped.bind(2, *orderId);
    shipped.exec();
    t.commit();
    // The order's goods id is returned for the reply's rel_deal_id; an empty refusal text goes
    // with it.
    return {target->goodsId, ""};
}

void ManageStore::addDealListing(std::int64_t offerId, const std::string& icon, std::int64_t createdAt,
                                 std::int64_t bought, std::int64_t refunded) {
    SQLite::Statement q(
        db_,
        "INSERT INTO deal_listings (offer_id, icon, created_at, bought, refunded) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, offerId);
    q.bind(2, icon);
    q.bind(3, createdAt);
    q.bind(4, bought);
    q.bind(5, refunded);
    q.exec();
}

void ManageStore::addGoods(std::int64_t id, std::int64_t supplierId, const std::string& name,
                           const std::string& icon, std::int64_t createdAt) {
    SQLite::Statement q(db_,
                        "INSERT INTO goods (id, supplier_id, name, icon, created_at) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, supplierId);
    q.bind(3, name);
    q.bind(4, icon);
    q.bind(5, createdAt);
    q.exec();
}

// The order's own id is inserted and returned as it is, not a rowid chosen by the database.
std::int64_t ManageStore::addOrder(const Order& o) {
    SQLite::Statement q(
        db_,
        "INSERT INTO goods_orders (id, goods_id, order_sn, created_at, buyer, order_status, "
        "delivery_status, is_arrival, refund_status, consignee, mobile, address, express_name, "
        "delivered_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, o.id);
    q.bind(2, o.goodsId);
    q.bind(3, o.orderSn);
    q.bind(4, o.createdAt);
    q.bind(5, o.buyer);
    q.bind(6, o.orderStatus);
    q.bind(7, o.deliveryStatus);
    q.bind(8, o.isArrival);
    q.bind(9, o.refundStatus);
    q.bind(10, o.consignee);
    q.bind(11, o.mobile);
    q.bind(12, o.address);
    q.bind(13, o.expressName);
    if (o.deliveredAt) {
        q.bind(14, *o.deliveredAt);
    } else {
        q.bind(14);
    }
    q.exec();
    return o.id;
}

// The item's id and shipped flag are not stored; the database picks the id and shipment_id stays
// NULL.
void ManageStore::addItem(std::int64_t orderId, const Item& item) {
    SQLite::Statement q(db_,
                        "INSERT INTO goods_order_items (order_id, goods_id, name, number, total_cents) "
                        "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, orderId);
    q.bind(2, item.goodsId);
    q.bind(3, item.name);
    q.bind(4, item.number);
    q.bind(5, item.totalCents);
    q.exec();
}

void ManageStore::addExpress(std::int64_t id, const std::string& name) {
    SQLite::Statement q(db_, "INSERT INTO express_companies (id, name) VALUES (?, ?)");
    q.bind(1, id);
    q.bind(2, name);
    q.exec();
}

// Records a shipment with an empty memo and no store, then points every item of the order at it,
// which makes them all count as shipped.
void ManageStore::addShipment(std::int64_t orderId, std::int64_t expressId, const std::string& deliverySn,
                              std::int64_t at) {
    SQLite::Statement q(db_,
                        "INSERT INTO shipments (order_id, express_id, delivery_sn, memo, shipped_at) VALUES "
                        "(?, ?, ?, '', ?)");
    q.bind(1, orderId);
    q.bind(2, expressId);
    q.bind(3, deliverySn);
    q.bind(4, at);
    q.exec();
    SQLite::Statement mark(db_, "UPDATE goods_order_items SET shipment_id = ? WHERE order_id = ?");
    mark.bind(1, db_.getLastInsertRowid());
    mark.bind(2, orderId);
    mark.exec();
}

}  // namespace demo
