#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The three kinds of code a clerk verifies in the shop.
enum class CodeKind { Deal, Youhui, Event };

// The demo server's data in its own SQLite file: the shop, its merchant accounts and
// sessions, its stores, the offers with their codes and every use of a code. It knows
// nothing of HTTP. Every statement takes outside input only as bound parameters.
// Not thread-safe: the service calls it under its own lock.
class DemoStore {
public:
    struct Session {
        std::string sessId;      // the session id handed to the application
        std::string credential;  // the opaque account credential it sends back as biz_upwd
    };
    struct Location {
        std::int64_t id = 0;
        std::string name;
    };
    // A code as the checks see it.
    struct Code {
        std::int64_t id = 0;
        std::int64_t offerId = 0;
        std::string offerName;
        int usesTotal = 0;
        int usesLeft = 0;
        std::int64_t lastUsedAt = 0;  // seconds since the epoch; 0 while never used
    };

    // Opens (or creates) the file. Throws SQLite::Exception when the file is not a
    // database or was made by a newer version of this server.
    explicit DemoStore(const std::filesystem::path& file);
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    // On a new file, fills in the sample shop with this account. On an existing file,
    // sets the account's password when `resetPassword` (adding the account to the shop
    // when it is not there yet); otherwise leaves the data as it is. Throws
    // SQLite::Exception for a database that holds other tables than this server's.
    void prepare(const std::string& account, const std::string& password, bool resetPassword);

    // The account's id when the password is right.
    std::optional<std::int64_t> checkPassword(const std::string& account, const std::string& password);
    void setAccountPassword(const std::string& account, const std::string& password);

    // A new session of the account, kept only as hashes of its two secrets.
    Session createSession(std::int64_t accountId);
    // The account id when `sessId` names a live session of the account called
    // `account` and `credential` is that session's credential.
    std::optional<std::int64_t> sessionAccount(const std::string& sessId, const std::string& account,
                                               const std::string& credential);
    // Ends the session named by `sessId` when it belongs to the account called `account`.
    void endSession(const std::string& sessId, const std::string& account);

    std::vector<Location> locations(std::int64_t accountId);
    std::optional<Location> location(std::int64_t accountId, std::int64_t locationId);

    // The code of this kind among the account's shop's offers.
    std::optional<Code> findCode(std::int64_t accountId, CodeKind kind, const std::string& code);
    bool offerValidAt(std::int64_t offerId, std::int64_t locationId);
    // Records `count` uses of the code at the store when that many are left, and gives
    // the uses left afterwards; nullopt (nothing recorded) when fewer are left.
    std::optional<int> recordUse(std::int64_t codeId, std::int64_t locationId, int count);

    // A setting of the shop ("shop_tel"); empty text when it has none.
    std::string setting(const std::string& name);

private:
    void createSchema();
    void seedSampleData(const std::string& account, const std::string& password);
    std::int64_t insertOffer(std::int64_t supplierId, const char* kind, const char* name,
                             const std::vector<std::int64_t>& locationIds);
    std::int64_t insertCode(std::int64_t offerId, const char* code, int usesTotal);
    void insertUse(std::int64_t codeId, std::int64_t locationId, int count, std::int64_t usedAt);
    std::optional<std::int64_t> accountId(const std::string& account);

    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace demo
