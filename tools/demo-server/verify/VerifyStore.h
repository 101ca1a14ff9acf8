#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace demo {

// The three kinds of code a clerk verifies in the shop.
enum class CodeKind { Deal, Youhui, Event };

// The verification calls' queries on the shop's codes and their uses.
class VerifyStore {
public:
    // A code as the checks see it.
    struct Code {
        std::int64_t id = 0;
        std::int64_t offerId = 0;
        std::string offerName;
        int usesTotal = 0;
        int usesLeft = 0;
        std::int64_t lastUsedAt = 0;  // seconds since the epoch; 0 while never used
    };

    explicit VerifyStore(SQLite::Database& db) : db_(db) {}

    // The code of this kind among the account's shop's offers.
    std::optional<Code> findCode(std::int64_t accountId, CodeKind kind, const std::string& code);
    // In one write transaction: records `count` uses of the code at the store when that
    // many are left, and gives the uses left afterwards; nullopt (nothing recorded) when
    // fewer are left. Two uses of one code never both take its last use.
    std::optional<int> recordUse(std::int64_t codeId, std::int64_t locationId, int count, std::int64_t now);

private:
    SQLite::Database& db_;
};

}  // namespace demo
