#include "AccountStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "DemoCrypto.h"
#include "shop/ShopStore.h"

namespace demo {

AccountStore::Session AccountStore::createSession(std::int64_t accountId, std::int64_t now) {
    Session session{DemoCrypto::randomToken(), DemoCrypto::randomToken()};
    SQLite::Statement insert(db_,
                             "INSERT INTO sessions (id_hash, account_id, credential_hash, created_at) "
                             "VALUES (?, ?, ?, ?)");
    insert.bind(1, DemoCrypto::sha256Hex(session.sessId));
    insert.bind(2, accountId);
    insert.bind(3, DemoCrypto::sha256Hex(session.credential));
    insert.bind(4, now);
    insert.exec();
    return session;
}

std::optional<std::int64_t> AccountStore::sessionAccount(const std::string& sessId,
                                                         const std::string& account,
                                                         const std::string& credential) {
    if (sessId.empty() || account.empty() || credential.empty()) return std::nullopt;
    SQLite::Statement query(db_,
                            "SELECT s.account_id, s.credential_hash FROM sessions s "
                            "JOIN accounts a ON a.id = s.account_id WHERE s.id_hash = ? AND a.name = ?");
    query.bind(1, DemoCrypto::sha256Hex(sessId));
    query.bind(2, account);
    if (!query.executeStep()) return std::nullopt;
    if (!DemoCrypto::constantTimeEquals(DemoCrypto::sha256Hex(credential), query.getColumn(1).getString())) {
        return std::nullopt;
    }
    return query.getColumn(0).getInt64();
}

void AccountStore::endSession(const std::string& sessId, const std::string& account) {
    if (sessId.empty()) return;
    SQLite::Statement drop(db_,
                           "DELETE FROM sessions WHERE id_hash = ? "
                           "AND account_id IN (SELECT id FROM accounts WHERE name = ?)");
    drop.bind(1, DemoCrypto::sha256Hex(sessId));
    drop.bind(2, account);
    drop.exec();
}

void AccountStore::setAccountPassword(const std::string& account, const std::string& password,
                                      int iterations) {
    ShopStore shop(db_);
    const auto id = shop.accountId(account);
    if (id && shop.checkPassword(account, password, iterations)) return;  // unchanged: keep its sessions

    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    if (id) {
        shop.setPassword(*id, password, iterations);
        SQLite::Statement drop(db_, "DELETE FROM sessions WHERE account_id = ?");
        drop.bind(1, *id);
        drop.exec();
    } else {
        // A new account joins the first shop of the file.
        const std::int64_t supplier = db_.execAndGet("SELECT MIN(id) FROM suppliers").getInt64();
        shop.addAccount(supplier, account, password, iterations);
    }
    transaction.commit();
}

}  // namespace demo
