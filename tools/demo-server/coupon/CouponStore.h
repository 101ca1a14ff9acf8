#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The queries of the coupon calls: the shop's discount coupons with their counts, the
// stores of a coupon or a deal with the uses at each, and the uses at one store as
// redemptions. The counts and the redemptions are the `code_uses` rows that the
// verification calls record. Every statement takes outside input only as bound parameters.
class CouponStore {
public:
    // A coupon or a deal of the shop.
    struct Offer {
        std::int64_t id = 0;
        std::string name;
        std::string icon;                    // coupons: the picture's name
        std::optional<std::int64_t> endsAt;  // seconds since the epoch
        std::int64_t claimed = 0;            // codes handed out
        std::int64_t used = 0;               // uses recorded
        std::int64_t bought = 0;             // deals: sold
    };
    struct Store {
        std::int64_t id = 0;
        std::string name;
        std::int64_t used = 0;
    };
    struct Redemption {
        std::string code;
        std::optional<std::string> serial;  // the printed serial, when the code has one
        std::int64_t usedAt = 0;
        std::string customer;
    };

    explicit CouponStore(SQLite::Database& db) : db_(db) {}

    std::vector<Offer> coupons(std::int64_t supplierId);
    // The shop's offer of the kind ("youhui" or "deal").
    std::optional<Offer> offer(std::int64_t supplierId, const char* kind, std::int64_t offerId);
    // The stores where the offer is valid, by id.
    std::vector<Store> stores(std::int64_t offerId);
    // The uses of the offer's codes at the store, newest first, one page (from 1).
    std::int64_t redemptionCount(std::int64_t offerId, std::int64_t locationId);
    std::vector<Redemption> redemptions(std::int64_t offerId, std::int64_t locationId, std::int64_t page,
                                        int pageSize);

    // Sample data.
    void addCouponListing(std::int64_t offerId, const std::string& icon);
    void setEnd(std::int64_t offerId, std::int64_t endsAt);
    void addSerial(std::int64_t codeId, const std::string& serial);

private:
    SQLite::Database& db_;
};

}  // namespace demo
