// The withdrawal module's tables and its sample data (see README.md).
#include <SQLiteCpp/SQLiteCpp.h>

#include "WithdrawalModule.h"
#include "WithdrawalStore.h"
#include "shop/ShopModule.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// A shop's money is kept in whole cents; a withdrawal keeps the card it went to as shown.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE withdrawal_shops (
  supplier_id   INTEGER PRIMARY KEY REFERENCES suppliers(id),
  balance_cents INTEGER NOT NULL CHECK (balance_cents >= 0),
  mobile        TEXT NOT NULL,
  bank_name     TEXT NOT NULL DEFAULT '',
  bank_num      TEXT NOT NULL DEFAULT '',
  bank_user     TEXT NOT NULL DEFAULT ''
);
CREATE TABLE withdrawals (
  id           INTEGER PRIMARY KEY,
  supplier_id  INTEGER NOT NULL REFERENCES suppliers(id),
  amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),
  state        TEXT NOT NULL CHECK (state IN ('审核中', '已打款', '已拒绝')),
  bank_info    TEXT NOT NULL,
  created_at   INTEGER NOT NULL
);
CREATE INDEX withdrawals_by_shop ON withdrawals(supplier_id, created_at);
CREATE TABLE sms_codes (
  id         INTEGER PRIMARY KEY,
  mobile     TEXT NOT NULL,
  code_hash  TEXT NOT NULL,
  sent_at    INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at    INTEGER
);
CREATE INDEX sms_codes_by_mobile ON sms_codes(mobile, sent_at);
)sql";

constexpr std::int64_t kDay = 86400;

}  // namespace

std::vector<std::string_view> WithdrawalModule::schemaSteps() const {
    return {kStep1};
}

void WithdrawalModule::seed(SQLite::Database& db, const DemoSeed& seed) const {
    // The module may come to a file made before it: it adds only what has room there.
    const auto supplierExists = [&db](std::int64_t id) {
        SQLite::Statement query(db, "SELECT 1 FROM suppliers WHERE id = ?");
        query.bind(1, id);
        return query.executeStep();
    };
    WithdrawalStore store(db);
    if (supplierExists(sample::kShop)) {
        WithdrawalStore::Shop shop;
        shop.supplierId = sample::kShop;
        shop.balanceCents = 123450;
        shop.mobile = "13800000000";
        shop.bankName = "中国工商银行";
        shop.bankNum = "6222020200112222";
        shop.bankUser = "王小明";
        store.addShop(shop);
        // 24 withdrawals, three pages: the newest two under review, then paid and refused ones.
        const std::string card = shop.bankInfo();
        for (int i = 0; i < 24; ++i) {
            const char* state = i < 2 ? WithdrawalStore::kUnderReview
                                      : (i % 5 == 3 ? WithdrawalStore::kRefused : WithdrawalStore::kPaid);
            const std::int64_t cents = 20000 + (i * 7919) % 90000 / 100 * 100 + (i % 4 == 1 ? 50 : 0);
            store.addWithdrawal(sample::kShop, cents, state, card, seed.now - (i * 3 + 1) * kDay - i * 3600);
        }
    }

    // A second shop with its own account: money to withdraw, but no card and no history yet.
    ShopStore accounts(db);
    if (supplierExists(sample::kNewShop) || accounts.accountId(sample::kNewShopAccount)) return;
    SQLite::Statement supplier(db, "INSERT INTO suppliers (id, name) VALUES (?, '街角咖啡')");
    supplier.bind(1, sample::kNewShop);
    supplier.exec();
    WithdrawalStore::Shop newShop;
    newShop.supplierId = sample::kNewShop;
    newShop.balanceCents = 88000;
    newShop.mobile = "13900000000";
    store.addShop(newShop);
    accounts.addAccount(sample::kNewShop, sample::kNewShopAccount, seed.options.password,
                        seed.options.passwordIterations);
}

}  // namespace demo
