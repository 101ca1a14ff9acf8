// The management module's tables and its sample data (see README.md).
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "ManageModule.h"
#include "ManageStore.h"
#include "shop/ShopModule.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// Deals are the shop's offers of kind 'deal'; their listing (picture, sales) is kept here.
// Goods, their orders and the items of an order; an item is shipped once a shipment holds
// it. Money in whole cents.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE deal_listings (
  offer_id   INTEGER PRIMARY KEY REFERENCES offers(id),
  icon       TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  bought     INTEGER NOT NULL CHECK (bought >= 0),
  refunded   INTEGER NOT NULL CHECK (refunded >= 0)
);
CREATE TABLE goods (
  id          INTEGER PRIMARY KEY,
  supplier_id INTEGER NOT NULL REFERENCES suppliers(id),
  name        TEXT NOT NULL,
  icon        TEXT NOT NULL,
  created_at  INTEGER NOT NULL
);
CREATE TABLE goods_orders (
  id              INTEGER PRIMARY KEY,
  goods_id        INTEGER NOT NULL REFERENCES goods(id),
  order_sn        TEXT NOT NULL UNIQUE,
  created_at      INTEGER NOT NULL,
  buyer           TEXT NOT NULL,
  order_status    INTEGER NOT NULL DEFAULT 0,
  delivery_status INTEGER NOT NULL DEFAULT 0,
  is_arrival      INTEGER NOT NULL DEFAULT 0,
  refund_status   INTEGER NOT NULL DEFAULT 0,
  consignee       TEXT NOT NULL,
  mobile          TEXT NOT NULL,
  address         TEXT NOT NULL,
  express_name    TEXT NOT NULL DEFAULT '',
  delivered_at    INTEGER
);
CREATE INDEX goods_orders_by_goods ON goods_orders(goods_id, created_at);
CREATE TABLE express_companies (
  id   INTEGER PRIMARY KEY CHECK (id > 0),
  name TEXT NOT NULL
);
CREATE TABLE shipments (
  id          INTEGER PRIMARY KEY,
  order_id    INTEGER NOT NULL REFERENCES goods_orders(id),
  express_id  INTEGER NOT NULL,
  delivery_sn TEXT NOT NULL,
  memo        TEXT NOT NULL,
  location_id INTEGER REFERENCES locations(id),
  shipped_at  INTEGER NOT NULL
);
CREATE TABLE goods_order_items (
  id          INTEGER PRIMARY KEY,
  order_id    INTEGER NOT NULL REFERENCES goods_orders(id),
  goods_id    INTEGER NOT NULL REFERENCES goods(id),
  name        TEXT NOT NULL,
  number      INTEGER NOT NULL CHECK (number >= 1),
  total_cents INTEGER NOT NULL CHECK (total_cents >= 0),
  shipment_id INTEGER REFERENCES shipments(id)
);
CREATE INDEX goods_order_items_by_order ON goods_order_items(order_id);
)sql";

constexpr std::int64_t kDay = 86400;

// The states of the sample orders of the nougat box, newest first: what a row can look like.
struct OrderState {
    std::int64_t orderStatus, deliveryStatus, isArrival, refundStatus;
    int shippedDaysAgo;  // -1: not shipped, or shipped without a notice
    const char* expressName;
};
constexpr OrderState kStates[] = {
    {0, 0, 0, 0, -1, "顺丰速运"},  // the order to ship
    {0, 0, 0, 1, -1, "圆通速递"},  // unshipped, refund in progress
    {0, 1, 0, 0, 1, "顺丰速运"},   // shipped yesterday
    {0, 1, 0, 2, 2, "中通快递"},   // shipped, refunded
    {0, 1, 1, 0, 3, "顺丰速运"},   // received
    {0, 1, 1, 1, 4, "韵达快递"},   // received, refund in progress
    {0, 1, 2, 0, 5, "圆通速递"},   // in dispute
    {0, 1, 0, 0, 8, "顺丰速运"},   // overdue for receipt
    {0, 1, 0, 0, -1, ""},          // shipped before notices were kept: overdue
    {1, 0, 0, 0, -1, ""},          // finished without shipping
    {1, 1, 1, 0, 20, "顺丰速运"},  // finished
    {0, 5, 0, 0, 12, "顺丰速运"},  // counted as a success
    {0, 2, 0, 3, -1, "EMS"},       // another state, another refund code
};

}  // namespace

std::vector<std::string_view> ManageModule::schemaSteps() const {
    return {kStep1};
}

void ManageModule::seed(SQLite::Database& db, const DemoSeed& seed) const {
    using namespace sample;
    if (!ShopStore(db).hasSampleShop()) return;
    ManageStore store(db);
    const std::int64_t now = seed.now;

    // The three deals of the shop, and nine more, so the list has two pages.
    store.addDealListing(kDinnerDeal, "dinner.jpg", now - 30 * kDay, 128, 3);
    store.addDealListing(kPartyDeal, "party.jpg", now - 25 * kDay, 64, 1);
    store.addDealListing(kTeaDeal, "tea.jpg", now - 20 * kDay, 36, 0);
    const char* const more[] = {"工作日午市套餐", "周末早茶套餐",   "单人精选套餐",
                                "生日蛋糕套餐",   "夜宵小龙虾套餐", "亲子烘焙体验",
                                "滨江店开业特惠", "人民路店双人餐", "总店家宴套餐"};
    const char* const pictures[] = {"dinner.jpg", "tea.jpg",     "dinner.jpg", "baking.jpg", "party.jpg",
                                    "baking.jpg", "tasting.jpg", "party.jpg",  "dinner.jpg"};
    SQLite::Statement offer(db, "INSERT INTO offers (supplier_id, kind, name) VALUES (?, 'deal', ?)");
    SQLite::Statement valid(db, "INSERT INTO offer_locations (offer_id, location_id) VALUES (?, ?)");
    for (int i = 0; i < 9; ++i) {
        offer.bind(1, kShop);
        offer.bind(2, more[i]);
        offer.exec();
        offer.reset();
        const std::int64_t id = db.getLastInsertRowid();
        for (std::int64_t location : {kMainStore, kRenminStore, kBinjiangStore}) {
            valid.bind(1, id);
            valid.bind(2, location);
            valid.exec();
            valid.reset();
        }
        store.addDealListing(id, pictures[i], now - (18 - i) * kDay, 10 + i * 7, i % 3);
    }

    store.addGoods(kNougat, kShop, "手工牛轧糖礼盒", "nougat.jpg", now - 5 * kDay);
    store.addGoods(kRiceWine, kShop, "桂花酒酿", "ricewine.jpg", now - 35 * kDay);
    store.addGoods(kLongjing, kShop, "龙井茶礼盒", "longjing.jpg", now - 50 * kDay);
    const std::pair<std::int64_t, const char*> companies[] = {
        {1, "顺丰速运"}, {2, "圆通速递"}, {3, "中通快递"}, {4, "韵达快递"}, {5, "申通快递"}};
    for (const auto& [id, name] : companies) store.addExpress(id, name);

    const char* const buyers[] = {"李娜", "王磊", "陈静", "刘洋", "赵敏"};
    const char* const streets[] = {"杭州市西湖区人民路1号", "杭州市上城区解放路88号",
                                   "杭州市滨江区江南大道500号"};
    std::int64_t orderId = kShipOrder;
    const auto addOrder = [&](std::int64_t goods, const char* goodsName, const OrderState& state, int index,
                              bool giftBag) {
        ManageStore::Order o;
        o.id = orderId++;
        o.goodsId = goods;
        o.orderSn = "20150301" + std::to_string(100000 + o.id);
        o.createdAt = now - index * 9 * 3600 - 600;
        o.buyer = buyers[index % 5];
        o.orderStatus = state.orderStatus;
        o.deliveryStatus = state.deliveryStatus;
        o.isArrival = state.isArrival;
        o.refundStatus = state.refundStatus;
        o.consignee = buyers[index % 5];
        o.mobile = "1380000" + std::to_string(1000 + index);
        o.address = streets[index % 3];
        o.expressName = state.expressName;
        if (state.shippedDaysAgo >= 0) o.deliveredAt = now - state.shippedDaysAgo * kDay - 3600;
        store.addOrder(o);
        const std::int64_t count = 1 + index % 3;
        store.addItem(o.id, {0, goods, std::string(goodsName) + (index % 2 ? "（原味）" : "（抹茶）"), "",
                             count, count * 6800, false});
        if (giftBag) store.addItem(o.id, {0, goods, std::string(goodsName) + "（杏仁）", "", 1, 6800, false});
        if (giftBag) store.addItem(o.id, {0, kLongjing, "赠品：龙井茶礼盒", "", 1, 0, false});
        if (state.deliveryStatus != 0)
            store.addShipment(o.id, 1, "SF10" + std::to_string(o.id), o.deliveredAt.value_or(o.createdAt));
    };
    // 25 orders of the nougat box (three pages): every state first, then more to ship.
    int index = 0;
    for (const auto& state : kStates) {
        addOrder(kNougat, "手工牛轧糖", state, index, index == 0);
        ++index;
    }
    for (; index < 25; ++index) {
        addOrder(kNougat, "手工牛轧糖", index % 2 ? kStates[0] : kStates[2], index, index % 4 == 0);
    }
    // Three of the rice wine.
    for (int i = 0; i < 3; ++i) addOrder(kRiceWine, "桂花酒酿", kStates[i == 0 ? 0 : 4], 25 + i, false);
}

}  // namespace demo
