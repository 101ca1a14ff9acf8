// The shop's tables and the sample shop (see README.md for the sample codes).
#include <SQLiteCpp/SQLiteCpp.h>

#include <utility>

#include "ShopModule.h"
#include "ShopStore.h"

namespace demo {

namespace {

// Step 1 is the first server's schema (without its sessions, which are the account module's).
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE settings (
  name TEXT PRIMARY KEY,
  val  TEXT NOT NULL
);
CREATE TABLE suppliers (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL
);
CREATE TABLE accounts (
  id             INTEGER PRIMARY KEY,
  supplier_id    INTEGER NOT NULL REFERENCES suppliers(id),
  name           TEXT NOT NULL UNIQUE,
  pwd_salt       BLOB NOT NULL,
  pwd_hash       BLOB NOT NULL,
  pwd_iterations INTEGER NOT NULL
);
CREATE TABLE locations (
  id          INTEGER PRIMARY KEY,
  supplier_id INTEGER NOT NULL REFERENCES suppliers(id),
  name        TEXT NOT NULL
);
CREATE TABLE offers (
  id          INTEGER PRIMARY KEY,
  supplier_id INTEGER NOT NULL REFERENCES suppliers(id),
  kind        TEXT NOT NULL CHECK (kind IN ('deal', 'youhui', 'event')),
  name        TEXT NOT NULL
);
CREATE TABLE offer_locations (
  offer_id    INTEGER NOT NULL REFERENCES offers(id),
  location_id INTEGER NOT NULL REFERENCES locations(id),
  PRIMARY KEY (offer_id, location_id)
);
CREATE TABLE codes (
  id         INTEGER PRIMARY KEY,
  offer_id   INTEGER NOT NULL REFERENCES offers(id),
  code       TEXT NOT NULL UNIQUE,
  uses_total INTEGER NOT NULL CHECK (uses_total >= 1)
);
CREATE TABLE code_uses (
  id          INTEGER PRIMARY KEY,
  code_id     INTEGER NOT NULL REFERENCES codes(id),
  location_id INTEGER NOT NULL REFERENCES locations(id),
  count       INTEGER NOT NULL CHECK (count >= 1),
  used_at     INTEGER NOT NULL
);
CREATE INDEX code_uses_by_code ON code_uses(code_id);
)sql";

// Step 2: the customers who hold the codes (shown in redemption and sign-up lists).
constexpr std::string_view kStep2 = R"sql(
CREATE TABLE customers (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL
);
ALTER TABLE codes ADD COLUMN customer_id INTEGER REFERENCES customers(id);
)sql";

class SampleShop {
public:
    SampleShop(SQLite::Database& db, std::int64_t now) : db_(db), now_(now) {}

    void offer(std::int64_t id, const char* kind, const char* name,
               std::initializer_list<std::int64_t> stores) {
        SQLite::Statement offer(db_, "INSERT INTO offers (id, supplier_id, kind, name) VALUES (?, ?, ?, ?)");
        offer.bind(1, id);
        offer.bind(2, sample::kShop);
        offer.bind(3, kind);
        offer.bind(4, name);
        offer.exec();
        SQLite::Statement valid(db_, "INSERT INTO offer_locations (offer_id, location_id) VALUES (?, ?)");
        for (std::int64_t store : stores) {
            valid.bind(1, id);
            valid.bind(2, store);
            valid.exec();
            valid.reset();
        }
    }

    // A code of the offer, held by the customer.
    std::int64_t code(std::int64_t offerId, const char* code, int usesTotal, std::int64_t customerId) {
        SQLite::Statement insert(
            db_, "INSERT INTO codes (offer_id, code, uses_total, customer_id) VALUES (?, ?, ?, ?)");
        insert.bind(1, offerId);
        insert.bind(2, code);
        insert.bind(3, usesTotal);
        insert.bind(4, customerId);
        insert.exec();
        return db_.getLastInsertRowid();
    }

    // `count` uses of the code at the store, `days` days ago.
    void use(std::int64_t codeId, std::int64_t store, int count, int days) {
        ShopStore(db_).addCodeUse(codeId, store, count, now_ - days * std::int64_t{86400});
    }

private:
    SQLite::Database& db_;
    std::int64_t now_;
};

}  // namespace

std::vector<std::string_view> ShopModule::schemaSteps() const {
    return {kStep1, kStep2};
}

void ShopModule::seed(SQLite::Database& db, const DemoSeed& seed) const {
    db.exec("INSERT INTO settings (name, val) VALUES ('shop_tel', '0571-88886666')");
    SQLite::Statement supplier(db, "INSERT INTO suppliers (id, name) VALUES (?, '巷口小馆')");
    supplier.bind(1, sample::kShop);
    supplier.exec();
    ShopStore(db).addAccount(sample::kShop, seed.options.account, seed.options.password,
                             seed.options.passwordIterations);

    SQLite::Statement store(db, "INSERT INTO locations (id, supplier_id, name) VALUES (?, ?, ?)");
    const std::pair<std::int64_t, const char*> stores[] = {{sample::kMainStore, "巷口小馆（总店）"},
                                                           {sample::kRenminStore, "巷口小馆（人民路店）"},
                                                           {sample::kBinjiangStore, "巷口小馆（滨江店）"}};
    for (const auto& [id, name] : stores) {
        store.bind(1, id);
        store.bind(2, sample::kShop);
        store.bind(3, name);
        store.exec();
        store.reset();
    }

    SQLite::Statement customer(db, "INSERT INTO customers (id, name) VALUES (?, ?)");
    const std::pair<std::int64_t, const char*> customers[] = {
        {1, "李娜"}, {2, "王磊"}, {3, "陈静"}, {4, "刘洋"}, {5, "赵敏"}};
    for (const auto& [id, name] : customers) {
        customer.bind(1, id);
        customer.bind(2, name);
        customer.exec();
        customer.reset();
    }

    using namespace sample;
    SampleShop shop(db, seed.now);
    // Group-buy deals: a coupon password covers several uses.
    shop.offer(kDinnerDeal, "deal", "双人超值套餐", {kMainStore, kRenminStore, kBinjiangStore});
    shop.offer(kPartyDeal, "deal", "四人欢聚套餐", {kMainStore, kRenminStore});
    shop.offer(kTeaDeal, "deal", "滨江店下午茶", {kBinjiangStore});
    shop.code(kDinnerDeal, "111122223333", 3, 1);
    shop.use(shop.code(kPartyDeal, "444455556666", 2, 2), kMainStore, 1, 1);
    shop.use(shop.code(kDinnerDeal, "777788889999", 2, 3), kRenminStore, 2, 2);
    shop.code(kTeaDeal, "121212121212", 2, 4);

    // Discount coupons and event sign-ups: one use each.
    shop.offer(kCashCoupon, "youhui", "满100减20优惠劵", {kMainStore, kRenminStore, kBinjiangStore});
    shop.offer(kRenminCoupon, "youhui", "人民路店8折优惠劵", {kRenminStore});
    shop.code(kCashCoupon, "222200000001", 1, 1);
    shop.use(shop.code(kCashCoupon, "222200000002", 1, 5), kMainStore, 1, 1);
    shop.code(kRenminCoupon, "222200000003", 1, 2);

    shop.offer(kBakingEvent, "event", "周末亲子烘焙课", {kMainStore});
    shop.offer(kTastingEvent, "event", "滨江店开业品鉴会", {kBinjiangStore});
    shop.code(kBakingEvent, "333300000001", 1, 3);
    shop.use(shop.code(kBakingEvent, "333300000002", 1, 4), kMainStore, 1, 1);
    shop.code(kTastingEvent, "333300000003", 1, 5);
}

}  // namespace demo
