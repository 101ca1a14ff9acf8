/*
 * Keeps the shop data in one SQLite file opened on construction. `prepare` creates the schema and
 * sample data in one transaction for an empty file, or resets the account's password when asked;
 * the other methods answer lookups and record uses. Passwords are stored with a random salt, the
 * pbkdf2 result and its iteration count. Sessions are stored only as sha256Hex digests of the
 * session id and the credential. Codes belong to offers, and offers and accounts belong to a
 * supplier. The location and code lookups join on supplier_id, so an account reaches only its own
 * shop's rows. Uses left are always computed as uses_total minus the summed counts in code_uses.
 */
#include "DemoStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/Savepoint.h>

#include <ctime>

#include "DemoCrypto.h"

namespace demo {

namespace {

// The schema version this server writes into PRAGMA user_version.
constexpr int kSchemaVersion = 1;

// The CHECK constraints keep uses_total and each use's count at least 1, and keep kind to the
// three names kindName produces. The REFERENCES clauses and the sessions cascade are enforced only
// because the constructor turns foreign keys on.
constexpr const char* kSchema = R"sql(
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
CREATE TABLE sessions (
  id_hash         TEXT PRIMARY KEY,
  account_id      INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  credential_hash TEXT NOT NULL,
  created_at      INTEGER NOT NULL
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

// Maps the enum to the kind text stored in offers. A value outside the switch gives "", which
// matches no offer.
const char* kindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::Deal:
            return "deal";
        case CodeKind::Youhui:
            return "youhui";
        case CodeKind::Event:
            return "event";
    }
    return "";
}

// System time in seconds, stamped on seeded uses, new sessions and recorded uses.
std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

// The third argument makes a statement wait up to 2000 ms for a lock held by another connection
// before failing as busy.
DemoStore::DemoStore(const std::filesystem::path& file)
    : db_(std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                             2000)) {
    // SQLite keeps foreign keys off per connection by default, so this must run on every open for
    // the REFERENCES checks and ON DELETE CASCADE to apply.
    db_->exec("PRAGMA foreign_keys = ON");
    const int version = db_->execAndGet("PRAGMA user_version").getInt();
    // A newer file is refused at open, before prepare can write to it.
    if (version > kSchemaVersion) {
        throw SQLite::Exception("the database was written by a newer merchant-demo-server");
    }
}

DemoStore::~DemoStore() = default;

void DemoStore::prepare(const std::string& account, const std::string& password, bool resetPassword) {
    // Version 0 marks either a new file or one that was never this server's.
    if (db_->execAndGet("PRAGMA user_version").getInt() == 0) {
        // A new file has no tables; one with tables of its own belongs to something else.
        if (db_->execAndGet("SELECT count(*) FROM sqlite_master").getInt() > 0) {
            throw SQLite::Exception("the file is a database of something else, not of merchant-demo-server");
        }
        // One transaction: if any seed insert fails, the file stays at version 0 with no tables,
        // and the next start tries again.
        SQLite::Transaction transaction(*db_);
        createSchema();
        seedSampleData(account, password);
        db_->exec("PRAGMA user_version = 1");
        transaction.commit();
    } else if (resetPassword) {
        setAccountPassword(account, password);
    }
}

void DemoStore::createSchema() {
    db_->exec(kSchema);
}

void DemoStore::seedSampleData(const std::string& account, const std::string& password) {
    SQLite::Statement setting(*db_, "INSERT INTO settings (name, val) VALUES (?, ?)");
    setting.bind(1, "shop_tel");
    setting.bind(2, "0571-88886666");
    setting.exec();

    // The supplier gets the fixed id 1, which the locations below refer to.
    SQLite::Statement supplier(*db_, "INSERT INTO suppliers (id, name) VALUES (?, ?)");
    supplier.bind(1, 1);
    supplier.bind(2, "巷口小馆");
    supplier.exec();
    const std::int64_t supplierId = 1;

    // Runs after the supplier insert: with no supplier row, MIN(id) would be NULL and the NOT NULL
    // supplier_id would reject the new account.
    setAccountPassword(account, password);

    SQLite::Statement store(*db_, "INSERT INTO locations (id, supplier_id, name) VALUES (?, ?, ?)");
    // Fixed ids, so the offers below can name their valid locations directly.
    const std::pair<std::int64_t, const char*> stores[] = {
        {101, "巷口小馆（总店）"}, {102, "巷口小馆（人民路店）"}, {103, "巷口小馆（滨江店）"}};
    for (const auto& [id, name] : stores) {
        store.bind(1, id);
        store.bind(2, supplierId);
        store.bind(3, name);
        store.exec();
        store.reset();
    }

    // Group-buy deals: a coupon password covers several uses.
    const std::int64_t dinner = insertOffer(supplierId, "deal", "双人超值套餐", {101, 102, 103});
    const std::int64_t party = insertOffer(supplierId, "deal", "四人欢聚套餐", {101, 102});
    const std::int64_t tea = insertOffer(supplierId, "deal", "滨江店下午茶", {103});
    insertCode(dinner, "111122223333", 3);
    // Seeded uses are dated one or two days back (86400 s per day). 444455556666 allows 2 uses and
    // has 1 recorded, so 1 is left; 777788889999 allows 2 and has a use of count 2, so none is
    // left.
    insertUse(insertCode(party, "444455556666", 2), 101, 1, now() - 86400);
    insertUse(insertCode(dinner, "777788889999", 2), 102, 2, now() - 2 * 86400);
    insertCode(tea, "121212121212", 2);

    // Discount coupons and event sign-ups: one use each.
    const std::int64_t cash = insertOffer(supplierId, "youhui", "满100减20优惠劵", {101, 102, 103});
    const std::int64_t renmin = insertOffer(supplierId, "youhui", "人民路店8折优惠劵", {102});
    insertCode(cash, "222200000001", 1);
    insertUse(insertCode(cash, "222200000002", 1), 101, 1, now() - 86400);
    insertCode(renmin, "222200000003", 1);

    const std::int64_t baking = insertOffer(supplierId, "event", "周末亲子烘焙课", {101});
    const std::int64_t tasting = insertOffer(supplierId, "event", "滨江店开业品鉴会", {103});
    insertCode(baking, "333300000001", 1);
    insertUse(insertCode(baking, "333300000002", 1), 101, 1, now() - 86400);
    insertCode(tasting, "333300000003", 1);
}

// Inserts the offer, then one offer_locations row per id, reusing one statement with a reset
// between rows. An empty list leaves the offer valid nowhere.
std::int64_t DemoStore::insertOffer(std::int64_t supplierId, const char* kind, const char* name,
                                    const std::vector<std::int64_t>& locationIds) {
    SQLite::Statement offer(*db_, "INSERT INTO offers (supplier_id, kind, name) VALUES (?, ?, ?)");
    offer.bind(1, supplierId);
    offer.bind(2, kind);
    offer.bind(3, name);
    offer.exec();
    // getLastInsertRowid reports this connection's latest insert, so it must be read before the
    // location inserts.
    const std::int64_t offerId = db_->getLastInsertRowid();
    SQLite::Statement valid(*db_, "INSERT INTO offer_locations (offer_id, location_id) VALUES (?, ?)");
    for (std::int64_t locationId : locationIds) {
        valid.bind(1, offerId);
        valid.bind(2, locationId);
        valid.exec();
        valid.reset();
    }
    return offerId;
}

std::int64_t DemoStore::insertCode(std::int64_t offerId, const char* code, int usesTotal) {
    SQLite::Statement insert(*db_, "INSERT INTO codes (offer_id, code, uses_total) VALUES (?, ?, ?)");
    insert.bind(1, offerId);
    insert.bind(2, code);
    insert.bind(3, usesTotal);
    insert.exec();
    return db_->getLastInsertRowid();
}

// Inserts the use as given, without checking the uses left; recordUse does that check before
// calling it.
void DemoStore::insertUse(std::int64_t codeId, std::int64_t locationId, int count, std::int64_t usedAt) {
    SQLite::Statement insert(
        *db_, "INSERT INTO code_uses (code_id, location_id, count, used_at) VALUES (?, ?, ?, ?)");
    insert.bind(1, codeId);
    insert.bind(2, locationId);
    insert.bind(3, count);
    insert.bind(4, usedAt);
    insert.exec();
}

std::optional<std::int64_t> DemoStore::accountId(const std::string& account) {
    SQLite::Statement query(*db_, "SELECT id FROM accounts WHERE name = ?");
    query.bind(1, account);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

// Returns the account id only when the stored hash matches. A stored iteration count below 1 is
// refused without hashing.
std::optional<std::int64_t> DemoStore::checkPassword(const std::string& account,
                                                     const std::string& password) {
    SQLite::Statement query(*db_,
                            "SELECT id, pwd_salt, pwd_hash, pwd_iterations FROM accounts WHERE name = ?");
    query.bind(1, account);
    if (!query.executeStep()) {
        // Spend the same time as for a known account, so timing does not tell names apart.
        DemoCrypto::pbkdf2(password, std::string(DemoCrypto::kSaltBytes, '\0'),
                           DemoCrypto::kPasswordIterations);
        return std::nullopt;
    }
    const std::int64_t id = query.getColumn(0).getInt64();
    const std::string salt = query.getColumn(1).getString();
    const std::string hash = query.getColumn(2).getString();
    const int iterations = query.getColumn(3).getInt();
    // Each account's own stored iteration count is used, so hashes made with an older count still
    // verify.
    if (iterations < 1) return std::nullopt;
    if (!DemoCrypto::constantTimeEquals(DemoCrypto::pbkdf2(password, salt, iterations), hash))
        return std::nullopt;
    return id;
}

void DemoStore::setAccountPassword(const std::string& account, const std::string& password) {
    // An existing account whose password already matches is left untouched; any other case draws a
    // fresh salt and rehashes.
    if (accountId(account) && checkPassword(account, password)) return;  // unchanged: keep its sessions

    const std::string salt = DemoCrypto::randomBytes(DemoCrypto::kSaltBytes);
    const std::string hash = DemoCrypto::pbkdf2(password, salt, DemoCrypto::kPasswordIterations);
    // Releasing the savepoint keeps the update and the session delete together; leaving without
    // release undoes both. Inside prepare's transaction the savepoint nests within it.
    SQLite::Savepoint savepoint(*db_, "set_password");
    if (const auto id = accountId(account)) {
        SQLite::Statement update(
            *db_, "UPDATE accounts SET pwd_salt = ?, pwd_hash = ?, pwd_iterations = ? WHERE id = ?");
        update.bind(1, salt.data(), static_cast<int>(salt.size()));
        update.bind(2, hash.data(), static_cast<int>(hash.size()));
        update.bind(3, DemoCrypto::kPasswordIterations);
        update.bind(4, *id);
        update.exec();
        // A changed password ends every session of that account.
        SQLite::Statement drop(*db_, "DELETE FROM sessions WHERE account_id = ?");
        drop.bind(1, *id);
        drop.exec();
    } else {
        // A new account joins the first shop of the file.
        SQLite::Statement insert(
            *db_,
            "INSERT INTO accounts (supplier_id, name, pwd_salt, pwd_hash, pwd_iterations) "
            "SELECT MIN(id), ?, ?, ?, ? FROM suppliers");
        insert.bind(1, account);
        insert.bind(2, salt.data(), static_cast<int>(salt.size()));
        insert.bind(3, hash.data(), static_cast<int>(hash.size()));
        insert.bind(4, DemoCrypto::kPasswordIterations);
        insert.exec();
    }
    savepoint.release();
}

DemoStore::Session DemoStore::createSession(std::int64_t accountId) {
    // Both tokens go back to the caller in plain form, while the row holds only their digests; the
    // client must send both to be recognised.
    Session session{DemoCrypto::randomToken(), DemoCrypto::randomToken()};
    SQLite::Statement insert(*db_,
                             "INSERT INTO sessions (id_hash, account_id, credential_hash, created_at) "
                             "VALUES (?, ?, ?, ?)");
    insert.bind(1, DemoCrypto::sha256Hex(session.sessId));
    insert.bind(2, accountId);
    insert.bind(3, DemoCrypto::sha256Hex(session.credential));
    insert.bind(4, now());
    insert.exec();
    return session;
}

std::optional<std::int64_t> DemoStore::sessionAccount(const std::string& sessId, const std::string& account,
                                                      const std::string& credential) {
    // All three values are required. If any is empty, the caller is not signed in, and the
    // database is never queried.
    if (sessId.empty() || account.empty() || credential.empty()) return std::nullopt;
    SQLite::Statement query(*db_,
                            "SELECT s.account_id, s.credential_hash FROM sessions s "
                            "JOIN accounts a ON a.id = s.account_id WHERE s.id_hash = ? AND a.name = ?");
    query.bind(1, DemoCrypto::sha256Hex(sessId));
    query.bind(2, account);
    if (!query.executeStep()) return std::nullopt;
    // Only digests are compared, in constant time.
    if (!DemoCrypto::constantTimeEquals(DemoCrypto::sha256Hex(credential), query.getColumn(1).getString())) {
        return std::nullopt;
    }
    return query.getColumn(0).getInt64();
}

void DemoStore::endSession(const std::string& sessId, const std::string& account) {
    // The delete matches both the id digest and the account name, so a session id sent with the
    // wrong name removes nothing.
    if (sessId.empty()) return;
    SQLite::Statement drop(*db_,
                           "DELETE FROM sessions WHERE id_hash = ? "
                           "AND account_id IN (SELECT id FROM accounts WHERE name = ?)");
    drop.bind(1, DemoCrypto::sha256Hex(sessId));
    drop.bind(2, account);
    drop.exec();
}

// All locations of the account's supplier, in id order; empty for an unknown account.
std::vector<DemoStore::Location> DemoStore::locations(std::int64_t accountId) {
    SQLite::Statement query(
        *db_,
        "SELECT l.id, l.name FROM locations l JOIN accounts a ON a.supplier_id = l.supplier_id "
        "WHERE a.id = ? ORDER BY l.id");
    query.bind(1, accountId);
    std::vector<Location> list;
    while (query.executeStep())
        list.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
    return list;
}

// Finds one location only if it belongs to the account's supplier, so a real location id of
// another shop gives nullopt.
std::optional<DemoStore::Location> DemoStore::location(std::int64_t accountId, std::int64_t locationId) {
    SQLite::Statement query(
        *db_,
        "SELECT l.id, l.name FROM locations l JOIN accounts a ON a.supplier_id = l.supplier_id "
        "WHERE a.id = ? AND l.id = ?");
    query.bind(1, accountId);
    query.bind(2, locationId);
    if (!query.executeStep()) return std::nullopt;
    return Location{query.getColumn(0).getInt64(), query.getColumn(1).getString()};
}

// Finds the code only within the account's supplier and the given kind. The two subqueries give
// the summed use count and the latest used_at, both 0 when the code has no uses.
std::optional<DemoStore::Code> DemoStore::findCode(std::int64_t accountId, CodeKind kind,
                                                   const std::string& code) {
    SQLite::Statement query(*db_,
                            "SELECT c.id, o.id, o.name, c.uses_total, "
                            "  (SELECT COALESCE(SUM(u.count), 0) FROM code_uses u WHERE u.code_id = c.id), "
                            "  (SELECT COALESCE(MAX(u.used_at), 0) FROM code_uses u WHERE u.code_id = c.id) "
                            "FROM codes c JOIN offers o ON o.id = c.offer_id "
                            "JOIN accounts a ON a.supplier_id = o.supplier_id "
                            "WHERE a.id = ? AND o.kind = ? AND c.code = ?");
    query.bind(1, accountId);
    query.bind(2, kindName(kind));
    query.bind(3, code);
    if (!query.executeStep()) return std::nullopt;
    Code found;
    found.id = query.getColumn(0).getInt64();
    found.offerId = query.getColumn(1).getInt64();
    found.offerName = query.getColumn(2).getString();
    found.usesTotal = query.getColumn(3).getInt();
    // Clamped at 0. For example, a total of 2 with uses counting 1 and 2 gives 2 − 3, reported as
    // 0 left.
    found.usesLeft = found.usesTotal - query.getColumn(4).getInt();
    if (found.usesLeft < 0) found.usesLeft = 0;
    found.lastUsedAt = query.getColumn(5).getInt64();
    return found;
}

// True when offer_locations links the two ids; accounts are not consulted here.
bool DemoStore::offerValidAt(std::int64_t offerId, std::int64_t locationId) {
    SQLite::Statement query(*db_, "SELECT 1 FROM offer_locations WHERE offer_id = ? AND location_id = ?");
    query.bind(1, offerId);
    query.bind(2, locationId);
    return query.executeStep();
}

// Reads the uses left, refuses a count below 1 or above them, and inserts the use, all in one
// savepoint. Example: 3 left and a count of 2 records the use and returns 1. An unknown code or a
// refused count returns nullopt, and the savepoint rolls back without writing.
std::optional<int> DemoStore::recordUse(std::int64_t codeId, std::int64_t locationId, int count) {
    SQLite::Savepoint savepoint(*db_, "record_use");
    SQLite::Statement query(*db_,
                            "SELECT c.uses_total - (SELECT COALESCE(SUM(u.count), 0) FROM code_uses u "
                            "WHERE u.code_id = c.id) FROM codes c WHERE c.id = ?");
    query.bind(1, codeId);
    if (!query.executeStep()) return std::nullopt;
    const std::int64_t left = query.getColumn(0).getInt64();
    // Finishes the read statement before the insert on the same connection.
    query.reset();
    if (count < 1 || count > left) return std::nullopt;
    insertUse(codeId, locationId, count, now());
    savepoint.release();
    return static_cast<int>(left - count);
}

// Returns empty text both for a missing setting and for one stored as "".
std::string DemoStore::setting(const std::string& name) {
    SQLite::Statement query(*db_, "SELECT val FROM settings WHERE name = ?");
    query.bind(1, name);
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

}  // namespace demo
