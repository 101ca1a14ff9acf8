#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The queries of the management calls: the shop's deals and goods with their figures, the
// goods orders in pages, an order's shipping form and the shipment, which is made whole in
// one transaction. Every statement takes outside input only as bound parameters.
class ManageStore {
public:
    struct Deal {
        std::int64_t id = 0;
        std::string name;
        std::string icon;
        std::int64_t createdAt = 0;
        std::int64_t bought = 0;
        std::int64_t refunded = 0;
        std::int64_t confirmed = 0;  // uses of its coupons recorded at the stores
    };
    struct Goods {
        std::int64_t id = 0;
        std::string name;
        std::string icon;
        std::int64_t createdAt = 0;
        std::int64_t bought = 0;    // items sold in its orders
        std::int64_t refunded = 0;  // orders refunded
    };
    struct Order {
        std::int64_t id = 0;
        std::int64_t goodsId = 0;
        std::string goodsName;
        std::string goodsIcon;
        std::string orderSn;
        std::int64_t createdAt = 0;
        std::string buyer;
        std::int64_t number = 0;
        std::int64_t totalCents = 0;
        std::int64_t orderStatus = 0;
        std::int64_t deliveryStatus = 0;
        std::int64_t isArrival = 0;
        std::int64_t refundStatus = 0;
        std::string consignee;
        std::string mobile;
        std::string address;
        std::string expressName;
        std::optional<std::int64_t> deliveredAt;
    };
    struct Item {
        std::int64_t id = 0;
        std::int64_t goodsId = 0;
        std::string name;
        std::string icon;
        std::int64_t number = 0;
        std::int64_t totalCents = 0;
        bool shipped = false;
    };
    struct Express {
        std::int64_t id = 0;
        std::string name;
    };
    struct Shipment {
        std::string expressId;  // "0": the application's own 其他
        std::string deliverySn;
        std::string memo;
        std::optional<std::int64_t> locationId;
        std::vector<std::int64_t> itemIds;
    };
    // A shipment done: the order's goods; or the refusal.
    struct Shipped {
        std::optional<std::int64_t> goodsId;
        std::string refusal;
    };

    explicit ManageStore(SQLite::Database& db) : db_(db) {}

    std::vector<Deal> deals(std::int64_t supplierId);
    std::vector<Goods> goods(std::int64_t supplierId);

    // The shop's orders (of one goods when `goodsId` is set), newest first, one page (from 1).
    std::int64_t orderCount(std::int64_t supplierId, std::optional<std::int64_t> goodsId);
    std::vector<Order> orders(std::int64_t supplierId, std::optional<std::int64_t> goodsId, std::int64_t page,
                              int pageSize);
    std::optional<Order> order(std::int64_t supplierId, std::int64_t orderId);
    std::vector<Item> items(std::int64_t orderId);
    std::vector<Express> expressCompanies();

    // Ships the items of one unshipped order of the shop, all in one transaction that
    // holds the write lock from the first read, so an order is never shipped twice.
    Shipped ship(std::int64_t supplierId, const Shipment& shipment, std::int64_t now);

    // Sample data.
    void addDealListing(std::int64_t offerId, const std::string& icon, std::int64_t createdAt,
                        std::int64_t bought, std::int64_t refunded);
    void addGoods(std::int64_t id, std::int64_t supplierId, const std::string& name, const std::string& icon,
                  std::int64_t createdAt);
    std::int64_t addOrder(const Order& order);
    void addItem(std::int64_t orderId, const Item& item);
    void addExpress(std::int64_t id, const std::string& name);
    // Records a past shipment of all the order's items (the order's states are set apart).
    void addShipment(std::int64_t orderId, std::int64_t expressId, const std::string& deliverySn,
                     std::int64_t at);

private:
    SQLite::Database& db_;
};

}  // namespace demo
