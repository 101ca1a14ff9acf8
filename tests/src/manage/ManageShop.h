#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {
class FakeServer;
struct Request;
}  // namespace support

// The fake server's shop for the management tab, answered as the platform's server does:
// the group-buy deals and the goods in pages of ten, the goods orders (all, or those of one
// goods), each order's shipping form, and shipments, which mark an order shipped so the
// order list shows it so afterwards. Scripted one-time answers (server.replyOnce) still
// take precedence.
class ManageShop {
public:
    static constexpr std::int64_t kGoods = 42;
    static constexpr std::int64_t kBigGoods = 9007199254740993;  // beyond a double's exact range
    static constexpr std::int64_t kOrder = 7;                    // unshipped, three items
    static constexpr std::int64_t kNow = 1700000000;
    static constexpr std::int64_t kExpireDays = 7;

    struct Shipment {
        std::int64_t order = 0;
        std::string express_id;
        std::string delivery_sn;
        std::string memo;
        std::string location_id;
        std::vector<std::string> doi_ids;
    };

    // 12 deals, 2 goods (42 and the big id), and orders of goods 42: order 7 unshipped with
    // items 11 and 12 of deal 42 and item 13 of deal 43; order 8 shipped.
    ManageShop();

    void install(support::FakeServer& server);

    void setDeals(int count);
    void setGoods(std::vector<nlohmann::json> rows);
    // The order's form lists these stores (none: `location_list` is an empty list).
    void setStores(std::vector<nlohmann::json> stores);
    std::vector<Shipment> shipments() const;
    // The rows of a goods list or a deal list, as the shop sends them.
    static nlohmann::json dealRow(std::int64_t id, const std::string& name);
    static nlohmann::json goodsRow(std::int64_t id, const std::string& name);

private:
    struct Order {
        nlohmann::json row;
        std::int64_t goods = 0;
        std::vector<nlohmann::json> items;
        std::vector<std::int64_t> shipped;
    };

    nlohmann::json answer(const std::string& ctl, const std::string& act, const support::Request& request);
    nlohmann::json form(const support::Request& request) const;
    nlohmann::json ship(const support::Request& request);

    mutable std::mutex mutex_;
    std::vector<nlohmann::json> deals_;
    std::vector<nlohmann::json> goods_;
    std::vector<Order> orders_;
    std::vector<nlohmann::json> stores_;
    std::vector<Shipment> shipments_;
};
