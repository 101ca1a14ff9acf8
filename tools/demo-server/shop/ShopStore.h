#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The queries on the shared shop that several modules need: an account's shop and
// stores, the shop's settings, and the accounts' passwords. Works on one request's
// connection; every statement takes outside input only as bound parameters.
class ShopStore {
public:
    struct Location {
        std::int64_t id = 0;
        std::string name;
    };

    explicit ShopStore(SQLite::Database& db) : db_(db) {}

    // The stores of the account's shop, by id.
    std::vector<Location> locations(std::int64_t accountId);
    // The store when it belongs to the account's shop.
    std::optional<Location> location(std::int64_t accountId, std::int64_t locationId);
    std::optional<std::int64_t> supplierOf(std::int64_t accountId);
    // Whether the offer may be used (or is listed) at the store.
    bool offerValidAt(std::int64_t offerId, std::int64_t locationId);

    // A setting of the shop ("shop_tel"); empty text when it has none.
    std::string setting(const std::string& name);

    // Whether the file holds the sample shop with its stores and offers (a file of the
    // first server may hold another shop): the modules seed their sample data on it only then.
    bool hasSampleShop();

    // Records `count` uses of the code at the store (the caller checks what is left).
    void addCodeUse(std::int64_t codeId, std::int64_t locationId, int count, std::int64_t usedAt);

    std::optional<std::int64_t> accountId(const std::string& account);
    // Adds a merchant account to the shop, its password kept only as a salted PBKDF2 hash.
    std::int64_t addAccount(std::int64_t supplierId, const std::string& account, const std::string& password,
                            int iterations);
    // Replaces the account's password (its sessions are the account module's business).
    void setPassword(std::int64_t accountId, const std::string& password, int iterations);

    // The account's id when the password is right. The hash runs while no transaction is
    // open, so a slow check holds up nobody else. An unknown name costs as much time as a
    // known one (with `iterations`), so the time does not tell names apart.
    std::optional<std::int64_t> checkPassword(const std::string& account, const std::string& password,
                                              int iterations);

private:
    SQLite::Database& db_;
};

}  // namespace demo
