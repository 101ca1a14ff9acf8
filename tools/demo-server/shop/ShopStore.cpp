/*
 * Runs the shop queries on one borrowed connection: each method prepares its own statement, binds
 * its input as parameters and reads the rows it needs. Lookups by account join accounts to
 * locations or offers through supplier_id, so an account only sees its own shop. Passwords are
 * stored as a random salt, a PBKDF2 hash from DemoCrypto and the iteration count used.
 * checkPassword reads that row first and hashes only after its statement is finished. addCodeUse
 * is the one insert into code_uses, called both by the sample seeding and by
 * VerifyStore::recordUse.
 */
#include "ShopStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "DemoCrypto.h"
#include "ShopModule.h"

namespace demo {

// An unknown account matches no row in the join and gives an empty list.
std::vector<ShopStore::Location> ShopStore::locations(std::int64_t accountId) {
    SQLite::Statement query(
        db_,
        "SELECT l.id, l.name FROM locations l JOIN accounts a ON a.supplier_id = l.supplier_id "
        "WHERE a.id = ? ORDER BY l.id");
    query.bind(1, accountId);
    std::vector<Location> list;
    while (query.executeStep())
        list.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
    return list;
}

// Gives nullopt both for a missing store and for a store of another supplier, so a caller cannot
// tell the two apart.
std::optional<ShopStore::Location> ShopStore::location(std::int64_t accountId, std::int64_t locationId) {
    SQLite::Statement query(
        db_,
        "SELECT l.id, l.name FROM locations l JOIN accounts a ON a.supplier_id = l.supplier_id "
        "WHERE a.id = ? AND l.id = ?");
    query.bind(1, accountId);
    query.bind(2, locationId);
    if (!query.executeStep()) return std::nullopt;
    return Location{query.getColumn(0).getInt64(), query.getColumn(1).getString()};
}

std::optional<std::int64_t> ShopStore::supplierOf(std::int64_t accountId) {
    SQLite::Statement query(db_, "SELECT supplier_id FROM accounts WHERE id = ?");
    query.bind(1, accountId);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

// True only when executeStep finds a row; an offer with no offer_locations rows is valid nowhere.
bool ShopStore::offerValidAt(std::int64_t offerId, std::int64_t locationId) {
    SQLite::Statement query(db_, "SELECT 1 FROM offer_locations WHERE offer_id = ? AND location_id = ?");
    query.bind(1, offerId);
    query.bind(2, locationId);
    return query.executeStep();
}

std::string ShopStore::setting(const std::string& name) {
    SQLite::Statement query(db_, "SELECT val FROM settings WHERE name = ?");
    query.bind(1, name);
    // A missing setting and a setting stored as empty text give the same empty result.
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

// Counts the three sample stores and seven sample offers under kShop in one row; ?1 is bound once
// and used by both subqueries.
bool ShopStore::hasSampleShop() {
    using namespace sample;
    SQLite::Statement q(
        db_,
        "SELECT (SELECT COUNT(*) FROM locations WHERE supplier_id = ?1 AND id IN (?2, ?3, ?4)), "
        "(SELECT COUNT(*) FROM offers WHERE supplier_id = ?1 AND id IN (?5, ?6, ?7, ?8, ?9, ?10, ?11))");
    q.bind(1, kShop);
    const std::int64_t ids[] = {kMainStore, kRenminStore, kBinjiangStore, kDinnerDeal,  kPartyDeal,
                                kTeaDeal,   kCashCoupon,  kRenminCoupon,  kBakingEvent, kTastingEvent};
    // ids[0..9] go to parameters ?2 to ?11: the first three fill the store list ?2 to ?4, the
    // other seven fill the offer list ?5 to ?11.
    for (int i = 0; i < 10; ++i) q.bind(i + 2, ids[i]);
    q.executeStep();
    // Exact counts, so a shop holding only some of these ids is not taken for the sample shop.
    return q.getColumn(0).getInt() == 3 && q.getColumn(1).getInt() == 7;
}

// Does no check of the uses left; a count below 1 fails the table's CHECK, and SQLiteCpp throws on
// the failed insert.
void ShopStore::addCodeUse(std::int64_t codeId, std::int64_t locationId, int count, std::int64_t usedAt) {
    SQLite::Statement insert(
        db_, "INSERT INTO code_uses (code_id, location_id, count, used_at) VALUES (?, ?, ?, ?)");
    insert.bind(1, codeId);
    insert.bind(2, locationId);
    insert.bind(3, count);
    insert.bind(4, usedAt);
    insert.exec();
}

std::optional<std::int64_t> ShopStore::accountId(const std::string& account) {
    SQLite::Statement query(db_, "SELECT id FROM accounts WHERE name = ?");
    query.bind(1, account);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

// Each account gets a fresh salt, and the iteration count is stored with the hash so that
// checkPassword can repeat the same derivation. A name already taken fails the UNIQUE constraint.
std::int64_t ShopStore::addAccount(std::int64_t supplierId, const std::string& account,
                                   const std::string& password, int iterations) {
    const std::string salt = DemoCrypto::randomBytes(DemoCrypto::kSaltBytes);
    const std::string hash = DemoCrypto::pbkdf2(password, salt, iterations);
    SQLite::Statement insert(db_,
                             "INSERT INTO accounts (supplier_id, name, pwd_salt, pwd_hash, pwd_iterations) "
                             "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, supplierId);
    insert.bind(2, account);
    // Salt and hash are bound as blobs with explicit lengths, so zero bytes inside them are kept.
    insert.bind(3, salt.data(), static_cast<int>(salt.size()));
    insert.bind(4, hash.data(), static_cast<int>(hash.size()));
    insert.bind(5, iterations);
    insert.exec();
    return db_.getLastInsertRowid();
}

// A new salt on every change; an unknown id updates no row and raises no error.
void ShopStore::setPassword(std::int64_t accountId, const std::string& password, int iterations) {
    const std::string salt = DemoCrypto::randomBytes(DemoCrypto::kSaltBytes);
    const std::string hash = DemoCrypto::pbkdf2(password, salt, iterations);
    SQLite::Statement update(
        db_, "UPDATE accounts SET pwd_salt = ?, pwd_hash = ?, pwd_iterations = ? WHERE id = ?");
    update.bind(1, salt.data(), static_cast<int>(salt.size()));
    update.bind(2, hash.data(), static_cast<int>(hash.size()));
    update.bind(3, iterations);
    update.bind(4, accountId);
    update.exec();
}

std::optional<std::int64_t> ShopStore::checkPassword(const std::string& account, const std::string& password,
                                                     int iterations) {
    std::optional<std::int64_t> id;
    std::string salt, hash;
    // Stays 0 unless the row is read, and the check below refuses anything under 1.
    int stored = 0;
    {
        SQLite::Statement query(db_,
                                "SELECT id, pwd_salt, pwd_hash, pwd_iterations FROM accounts WHERE name = ?");
        query.bind(1, account);
        if (query.executeStep()) {
            id = query.getColumn(0).getInt64();
            salt = query.getColumn(1).getString();
            hash = query.getColumn(2).getString();
            stored = query.getColumn(3).getInt();
        }
    }  // the statement is done before the hash runs
    if (!id) {
        // For an unknown name, the hash still runs with a salt of the same length and the caller's
        // iteration count; its result is thrown away.
        DemoCrypto::pbkdf2(password, std::string(DemoCrypto::kSaltBytes, '\0'), iterations);
        return std::nullopt;
    }
    if (stored < 1) return std::nullopt;
    // Uses the stored iteration count, not the argument, so accounts hashed under an older count
    // still match.
    if (!DemoCrypto::constantTimeEquals(DemoCrypto::pbkdf2(password, salt, stored), hash))
        return std::nullopt;
    return id;
}

}  // namespace demo
