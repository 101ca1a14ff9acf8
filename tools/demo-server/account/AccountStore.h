#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace demo {

// The sessions of the merchant accounts, kept only as SHA-256 hashes of their two
// secrets, and the start-up's password reset. Works on one request's connection.
// A session ends after kIdleSeconds without use; an account keeps at most
// kSessionsPerAccount (a new sign-in ends the one used longest ago).
class AccountStore {
public:
    static constexpr std::int64_t kIdleSeconds = 30 * 86400;
    static constexpr int kSessionsPerAccount = 10;
    // A session's last use is written at most this often (most requests only read).
    static constexpr std::int64_t kTouchSeconds = 60;

    struct Session {
        std::string sessId;      // the session id handed to the application
        std::string credential;  // the opaque account credential it sends back as biz_upwd
    };

    explicit AccountStore(SQLite::Database& db) : db_(db) {}

    // A new session of the account; its expired sessions, and those beyond the bound, end.
    Session createSession(std::int64_t accountId, std::int64_t now);
    // The account id when `sessId` names a live session of the account called
    // `account` and `credential` is that session's credential; records the use.
    std::optional<std::int64_t> sessionAccount(const std::string& sessId, const std::string& account,
                                               const std::string& credential, std::int64_t now);
    // Ends the session when the three name it as sessionAccount() would take it; true
    // when a session ended.
    bool endSession(const std::string& sessId, const std::string& account, const std::string& credential,
                    std::int64_t now);

    // Sets the account's password, adding the account to the first shop of the file when
    // it is not there yet. A changed password ends the account's sessions; the same
    // password again keeps them.
    void setAccountPassword(const std::string& account, const std::string& password, int iterations);

private:
    SQLite::Database& db_;
};

}  // namespace demo
