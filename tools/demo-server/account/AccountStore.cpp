/*
 * Keeps merchant sessions as SHA-256 hashes of the session id and credential, so the plain secrets
 * exist only in the reply of createSession. createSession clears expired and surplus sessions
 * around its insert in one transaction. sessionAccount checks a session and only now and then
 * writes its last use. endSession goes through sessionAccount, so only a credential holder can end
 * a session. setAccountPassword works through ShopStore on the same connection and drops sessions
 * only when the password really changes.
 */
#include "AccountStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "DemoCrypto.h"
#include "shop/ShopStore.h"

namespace demo {

AccountStore::Session AccountStore::createSession(std::int64_t accountId, std::int64_t now) {
    // Both secrets are random tokens; only their hashes are stored below.
    Session session{DemoCrypto::randomToken(), DemoCrypto::randomToken()};
    // IMMEDIATE takes the write lock at the start, so two sign-ins of one account cannot
    // interleave the purge, the insert and the bound.
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement expired(db_, "DELETE FROM sessions WHERE account_id = ? AND last_used_at <= ?");
    expired.bind(1, accountId);
    // Same cutoff as sessionAccount's expiry test: with now = 3,000,000 the cutoff is 408,000, and
    // a session last used at 408,000 is deleted here just as it is refused there.
    expired.bind(2, now - kIdleSeconds);
    expired.exec();

    SQLite::Statement insert(
        db_,
        "INSERT INTO sessions (id_hash, account_id, credential_hash, created_at, last_used_at) "
        "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, DemoCrypto::sha256Hex(session.sessId));
    insert.bind(2, accountId);
    insert.bind(3, DemoCrypto::sha256Hex(session.credential));
    insert.bind(4, now);
    insert.bind(5, now);
    insert.exec();

    // Keeps the most recently used kSessionsPerAccount rows, the new one (last used now) among
    // them; created_at and then rowid settle ties, so with eleven sessions the one used longest
    // ago goes.
    SQLite::Statement beyond(db_,
                             "DELETE FROM sessions WHERE account_id = ?1 AND id_hash NOT IN ("
                             "  SELECT id_hash FROM sessions WHERE account_id = ?1 "
                             "  ORDER BY last_used_at DESC, created_at DESC, rowid DESC LIMIT ?2)");
    beyond.bind(1, accountId);
    beyond.bind(2, kSessionsPerAccount);
    beyond.exec();
    transaction.commit();
    return session;
}

std::optional<std::int64_t> AccountStore::sessionAccount(const std::string& sessId,
                                                         const std::string& account,
                                                         const std::string& credential, std::int64_t now) {
    if (sessId.empty() || account.empty() || credential.empty()) return std::nullopt;
    const std::string idHash = DemoCrypto::sha256Hex(sessId);
    std::int64_t accountId = 0, lastUsed = 0;
    {
        // The join on the account name means a real session id sent with another account's name
        // finds no row.
        SQLite::Statement query(db_,
                                "SELECT s.account_id, s.credential_hash, s.last_used_at FROM sessions s "
                                "JOIN accounts a ON a.id = s.account_id WHERE s.id_hash = ? AND a.name = ?");
        query.bind(1, idHash);
        query.bind(2, account);
        if (!query.executeStep()) return std::nullopt;
        // The stored credential hash is compared in constant time.
        if (!DemoCrypto::constantTimeEquals(DemoCrypto::sha256Hex(credential),
                                            query.getColumn(1).getString())) {
            return std::nullopt;
        }
        accountId = query.getColumn(0).getInt64();
        lastUsed = query.getColumn(2).getInt64();
    }
    if (lastUsed <= now - kIdleSeconds) return std::nullopt;
    // Example: a use 100 seconds after the last write rewrites last_used_at; one 30 seconds after
    // does not, so the stored time lags by at most 59 seconds.
    if (now - lastUsed >= kTouchSeconds) {
        SQLite::Statement touch(db_, "UPDATE sessions SET last_used_at = ? WHERE id_hash = ?");
        touch.bind(1, now);
        touch.bind(2, idHash);
        touch.exec();
    }
    return accountId;
}

bool AccountStore::endSession(const std::string& sessId, const std::string& account,
                              const std::string& credential, std::int64_t now) {
    // Gives false when the session is unknown, expired or not this sender's; this check may also
    // update last_used_at.
    if (!sessionAccount(sessId, account, credential, now)) return false;
    SQLite::Statement drop(db_, "DELETE FROM sessions WHERE id_hash = ?");
    drop.bind(1, DemoCrypto::sha256Hex(sessId));
    drop.exec();
    // getChanges reports the rows removed by this delete.
    return db_.getChanges() > 0;
}

void AccountStore::setAccountPassword(const std::string& account, const std::string& password,
                                      int iterations) {
    ShopStore shop(db_);
    const auto id = shop.accountId(account);
    // Checked before the transaction: the same password again returns early without rehashing and
    // keeps the sessions.
    if (id && shop.checkPassword(account, password, iterations)) return;  // unchanged: keep its sessions

    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    if (id) {
        shop.setPassword(*id, password, iterations);
        // A changed password ends every session of the account.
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
