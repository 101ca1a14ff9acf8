/*
 * Issues and checks one-time phone codes in the sms_codes table. send rate-limits each phone
 * inside a write-locked transaction, stores only the code's SHA-256 hash and hands the plain code
 * back to its caller. use reads only the phone's newest row and marks it used with a guarded
 * update.
 */
#include "SmsStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "DemoCrypto.h"

namespace demo {

namespace {

constexpr int kCodeDigits = 6;

// Six digits, each drawn evenly from the system's random bytes.
std::string randomCode() {
    std::string code;
    while (code.size() < kCodeDigits) {
        for (unsigned char byte : DemoCrypto::randomBytes(16)) {
            if (byte >= 250) continue;  // 250 is a multiple of 10: no digit is favoured
            // Byte 247 becomes '7'; the outer loop draws 16 more bytes whenever too many were
            // skipped.
            code += static_cast<char>('0' + byte % 10);
            if (code.size() == kCodeDigits) break;
        }
    }
    return code;
}

}  // namespace

std::variant<std::string, std::int64_t> SmsStore::send(const std::string& mobile, std::int64_t now) {
    // IMMEDIATE takes the write lock before the MAX read, so two sends for one phone cannot both
    // pass the wait check; an early return leaves without commit and rolls back.
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    {
        SQLite::Statement last(db_, "SELECT MAX(sent_at) FROM sms_codes WHERE mobile = ?");
        last.bind(1, mobile);
        if (last.executeStep() && !last.getColumn(0).isNull()) {
            // Sent at 1000 and now 1030: 1000 + 60 - 1030 = 30 seconds left to wait.
            const std::int64_t wait = last.getColumn(0).getInt64() + kResendSeconds - now;
            if (wait > 0) return wait;
        }
    }
    const std::string code = randomCode();
    SQLite::Statement insert(
        db_, "INSERT INTO sms_codes (mobile, code_hash, sent_at, expires_at) VALUES (?, ?, ?, ?)");
    insert.bind(1, mobile);
    insert.bind(2, DemoCrypto::sha256Hex(code));
    insert.bind(3, now);
    insert.bind(4, now + kValidSeconds);
    insert.exec();
    transaction.commit();
    return code;
}

SmsStore::Check SmsStore::use(const std::string& mobile, const std::string& code, std::int64_t now) {
    SQLite::Statement latest(db_,
                             "SELECT id, code_hash, expires_at, used_at FROM sms_codes WHERE mobile = ? "
                             "ORDER BY sent_at DESC, id DESC LIMIT 1");
    latest.bind(1, mobile);
    if (!latest.executeStep()) return Check::NoneSent;
    const std::int64_t id = latest.getColumn(0).getInt64();
    const std::string hash = latest.getColumn(1).getString();
    const std::int64_t expiresAt = latest.getColumn(2).getInt64();
    const bool used = !latest.getColumn(3).isNull();
    latest.reset();
    // In this order a used code reports Used whatever is typed, and an expired wrong code reports
    // Wrong.
    if (used) return Check::Used;
    if (!DemoCrypto::constantTimeEquals(DemoCrypto::sha256Hex(code), hash)) return Check::Wrong;
    if (now >= expiresAt) return Check::Expired;
    SQLite::Statement markUsed(db_, "UPDATE sms_codes SET used_at = ? WHERE id = ? AND used_at IS NULL");
    markUsed.bind(1, now);
    markUsed.bind(2, id);
    // The IS NULL guard makes a use that lost the race change no row, which reads as Used.
    return markUsed.exec() == 1 ? Check::Accepted : Check::Used;
}

std::string SmsStore::maskedMobile(std::string_view mobile) {
    // Below 7 characters the first 3 and last 4 would overlap; "1234567" gives "123****4567".
    if (mobile.size() < 7) return "****";
    return std::string(mobile.substr(0, 3)) + "****" + std::string(mobile.substr(mobile.size() - 4));
}

}  // namespace demo
