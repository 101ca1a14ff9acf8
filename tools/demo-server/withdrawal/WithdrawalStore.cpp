/*
 * Reads and changes the withdrawal tables through one borrowed database handle. Shop reads share a
 * single column list and a single row reader, so every lookup yields the same Shop shape. withdraw
 * and bindCard each open an IMMEDIATE transaction, run the caller's Confirmation inside it and
 * commit only when every step succeeded. Any early return lets the transaction's destructor roll
 * back, which also undoes whatever the Confirmation wrote, such as a phone code marked used.
 * addShop and addWithdrawal are plain inserts; withdraw reuses addWithdrawal for its record.
 */
#include "WithdrawalStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "BankCard.h"
#include "Money.h"

namespace demo {

namespace {

// The LEFT JOIN with COALESCE reads a supplier that has no withdrawal_shops row as balance 0 with
// empty phone and card fields. The trailing space lets callers append a JOIN or WHERE clause
// directly.
constexpr const char* kShopColumns =
    "SELECT s.id, s.name, COALESCE(w.balance_cents, 0), COALESCE(w.mobile, ''), COALESCE(w.bank_name, ''), "
    "COALESCE(w.bank_num, ''), COALESCE(w.bank_user, '') FROM suppliers s "
    "LEFT JOIN withdrawal_shops w ON w.supplier_id = s.id ";

// Column positions must match the order in kShopColumns.
WithdrawalStore::Shop readShop(SQLite::Statement& query) {
    WithdrawalStore::Shop shop;
    shop.supplierId = query.getColumn(0).getInt64();
    shop.name = query.getColumn(1).getString();
    shop.balanceCents = query.getColumn(2).getInt64();
    shop.mobile = query.getColumn(3).getString();
    shop.bankName = query.getColumn(4).getString();
    shop.bankNum = query.getColumn(5).getString();
    shop.bankUser = query.getColumn(6).getString();
    return shop;
}

}  // namespace

std::string WithdrawalStore::Shop::bankInfo() const {
    // An empty card number gives "" without calling BankCard::masked.
    return hasCard() ? BankCard::masked(bankNum) : std::string();
}

std::optional<WithdrawalStore::Shop> WithdrawalStore::shopOf(std::int64_t accountId) {
    // The inner JOIN on accounts returns nothing for an unknown account id.
    SQLite::Statement query(
        db_, std::string(kShopColumns) + "JOIN accounts a ON a.supplier_id = s.id WHERE a.id = ?");
    query.bind(1, accountId);
    if (!query.executeStep()) return std::nullopt;
    return readShop(query);
}

std::optional<WithdrawalStore::Shop> WithdrawalStore::shop(std::int64_t supplierId) {
    SQLite::Statement query(db_, std::string(kShopColumns) + "WHERE s.id = ?");
    query.bind(1, supplierId);
    if (!query.executeStep()) return std::nullopt;
    return readShop(query);
}

std::optional<std::string> WithdrawalStore::accountName(std::int64_t accountId) {
    SQLite::Statement query(db_, "SELECT name FROM accounts WHERE id = ?");
    query.bind(1, accountId);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getString();
}

std::int64_t WithdrawalStore::withdrawalCount(std::int64_t supplierId) {
    SQLite::Statement query(db_, "SELECT COUNT(*) FROM withdrawals WHERE supplier_id = ?");
    query.bind(1, supplierId);
    // COUNT always yields a row, so the 0 is only a fallback.
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

std::vector<WithdrawalStore::Withdrawal> WithdrawalStore::withdrawals(std::int64_t supplierId,
                                                                      std::int64_t page, int pageSize) {
    SQLite::Statement query(db_,
                            "SELECT created_at, amount_cents, state FROM withdrawals WHERE supplier_id = ? "
                            "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    query.bind(1, supplierId);
    query.bind(2, pageSize);
    // Page 3 with size 10 gives OFFSET 20, which is rows 21 to 30; page 1 gives OFFSET 0.
    query.bind(3, (page - 1) * pageSize);
    std::vector<Withdrawal> rows;
    while (query.executeStep()) {
        rows.push_back(
            {query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), query.getColumn(2).getString()});
    }
    return rows;
}

std::optional<std::string> WithdrawalStore::withdraw(std::int64_t supplierId, std::int64_t cents,
                                                     std::int64_t now, const Confirmation& confirm) {
    // The write lock is held from before the balance read, so the balance checked below is still
    // the balance when it is taken.
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    const auto current = shop(supplierId);
    if (!current || !current->hasCard()) return std::string("请先绑定银行卡");
    // With a balance of 123450, asking for 123451 cents is refused, and the text quotes 1234.50.
    if (cents > current->balanceCents)
        return "余额不足，可提现余额为" + Money::text(current->balanceCents) + "元";
    // The card and balance are checked before confirm runs, so a request refused for those reasons
    // never uses up a phone code.
    if (auto refusal = confirm()) return refusal;
    SQLite::Statement take(db_,
                           "UPDATE withdrawal_shops SET balance_cents = balance_cents - ? "
                           "WHERE supplier_id = ? AND balance_cents >= ?");
    take.bind(1, cents);
    take.bind(2, supplierId);
    take.bind(3, cents);
    if (take.exec() != 1) return std::string("余额不足");
    // The record keeps the card as it was masked at this moment, so binding a new card later
    // leaves past rows unchanged.
    addWithdrawal(supplierId, cents, kUnderReview, current->bankInfo(), now);
    transaction.commit();
    return std::nullopt;
}

std::optional<std::string> WithdrawalStore::bindCard(std::int64_t supplierId, const std::string& bankName,
                                                     const std::string& bankNum, const std::string& bankUser,
                                                     const Confirmation& confirm) {
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    // A refusal returns before any write, and the transaction rolls back whatever confirm itself
    // wrote.
    if (auto refusal = confirm()) return refusal;
    // A shop without a row gets one with balance 0 and an empty phone. An existing row changes
    // only its three card columns, so its balance and phone are kept.
    SQLite::Statement bind(
        db_,
        "INSERT INTO withdrawal_shops (supplier_id, balance_cents, mobile, bank_name, bank_num, "
        "bank_user) VALUES (?, 0, '', ?, ?, ?) ON CONFLICT (supplier_id) DO UPDATE SET "
        "bank_name = excluded.bank_name, bank_num = excluded.bank_num, "
        "bank_user = excluded.bank_user");
    bind.bind(1, supplierId);
    bind.bind(2, bankName);
    bind.bind(3, bankNum);
    bind.bind(4, bankUser);
    bind.exec();
    transaction.commit();
    return std::nullopt;
}

void WithdrawalStore::addShop(const Shop& shop) {
    // A plain INSERT: a second row for the same supplier_id breaks the primary key and the
    // statement fails.
    SQLite::Statement insert(db_,
                             "INSERT INTO withdrawal_shops (supplier_id, balance_cents, mobile, bank_name, "
                             "bank_num, bank_user) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, shop.supplierId);
    insert.bind(2, shop.balanceCents);
    insert.bind(3, shop.mobile);
    insert.bind(4, shop.bankName);
    insert.bind(5, shop.bankNum);
    insert.bind(6, shop.bankUser);
    insert.exec();
}

void WithdrawalStore::addWithdrawal(std::int64_t supplierId, std::int64_t cents, const std::string& state,
                                    const std::string& bankInfo, std::int64_t createdAt) {
    // The state must be one of the three values allowed by the table's CHECK, and the amount must
    // be above zero.
    SQLite::Statement insert(
        db_,
        "INSERT INTO withdrawals (supplier_id, amount_cents, state, bank_info, created_at) "
        "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, supplierId);
    insert.bind(2, cents);
    insert.bind(3, state);
    insert.bind(4, bankInfo);
    insert.bind(5, createdAt);
    insert.exec();
}

}  // namespace demo
