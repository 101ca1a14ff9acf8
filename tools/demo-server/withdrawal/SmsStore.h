#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace SQLite {
class Database;
}

namespace demo {

// Text-message codes: six random digits sent to a phone, valid for five minutes, at most
// one a minute per phone, each good for one confirmation. Only the latest code sent to a
// phone counts. Codes are kept as SHA-256 hashes.
class SmsStore {
public:
    static constexpr std::int64_t kResendSeconds = 60;
    static constexpr std::int64_t kValidSeconds = 300;

    enum class Check { Accepted, Wrong, Expired, Used, NoneSent };

    explicit SmsStore(SQLite::Database& db) : db_(db) {}

    // A new code for the phone, or the seconds left before the phone may have one.
    std::variant<std::string, std::int64_t> send(const std::string& mobile, std::int64_t now);
    // Checks the code against the latest one sent to the phone and, when it is right and
    // still valid, uses it up. Runs in the caller's transaction, so the use is part of the
    // change it confirms.
    Check use(const std::string& mobile, const std::string& code, std::int64_t now);

    // "138****0000", as the phone shows in the log.
    static std::string maskedMobile(std::string_view mobile);

private:
    SQLite::Database& db_;
};

}  // namespace demo
