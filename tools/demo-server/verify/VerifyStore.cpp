/*
 * Reads codes and records their uses, working out uses left as uses_total minus the sum of
 * code_uses.count for the code. findCode gives the check's view of a code, including the time of
 * its last use, and never stores anything. recordUse repeats the count inside an immediate
 * transaction and inserts through ShopStore::addCodeUse, so a seeded use and a verified use become
 * the same kind of row. kindName turns the enum into the offers.kind values allowed by the schema.
 */
#include "VerifyStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "shop/ShopStore.h"

namespace demo {

namespace {

const char* kindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::Deal:
            return "deal";
        case CodeKind::Youhui:
            return "youhui";
        case CodeKind::Event:
            return "event";
    }
    // Reached only for a value outside the enum; the empty text matches no offer.
    return "";
}

}  // namespace

std::optional<VerifyStore::Code> VerifyStore::findCode(std::int64_t accountId, CodeKind kind,
                                                       const std::string& code) {
    // Both subqueries use COALESCE, so a code with no uses gives 0 used and a lastUsedAt of 0.
    SQLite::Statement query(db_,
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
    found.usesLeft = found.usesTotal - query.getColumn(4).getInt();
    // Never negative; example: total 2 with 3 recorded gives 0, not -1.
    if (found.usesLeft < 0) found.usesLeft = 0;
    found.lastUsedAt = query.getColumn(5).getInt64();
    return found;
}

std::optional<int> VerifyStore::recordUse(std::int64_t codeId, std::int64_t locationId, int count,
                                          std::int64_t now) {
    if (count < 1) return std::nullopt;
    // The write lock is taken before the uses are counted, so the count cannot change
    // between the check and the insert.
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement query(db_,
                            "SELECT c.uses_total - (SELECT COALESCE(SUM(u.count), 0) FROM code_uses u "
                            "WHERE u.code_id = c.id) FROM codes c WHERE c.id = ?");
    query.bind(1, codeId);
    if (!query.executeStep()) return std::nullopt;
    const std::int64_t left = query.getColumn(0).getInt64();
    // Ends the read on this statement before the insert runs on the same connection.
    query.reset();
    // Leaving here without commit lets SQLiteCpp's Transaction roll back when it is destroyed.
    if (count > left) return std::nullopt;
    ShopStore(db_).addCodeUse(codeId, locationId, count, now);
    transaction.commit();
    // Example: 3 left and count 2 returns 1.
    return static_cast<int>(left - count);
}

}  // namespace demo
