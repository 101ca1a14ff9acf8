#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The event module's queries, on one request's connection; outside values only as bound
// parameters. Everything is seen through an account: only its own shop's events and
// sign-ups exist for it.
class EventStore {
public:
    // The decisions a sign-up can have (`is_verify`).
    enum Decision : int { kUndecided = 0, kApproved = 1, kRefused = 2 };

    struct Event {
        std::int64_t id = 0;
        std::string name;
        std::string icon;
        std::int64_t places = 0;
        std::int64_t signUps = 0;
        std::int64_t endsAt = 0;
    };
    struct SignUp {
        std::int64_t id = 0;
        std::string customer;
        std::int64_t createdAt = 0;
        int decision = kUndecided;
    };
    // What a decision came to: done, or why not.
    enum class Outcome { Done, Unknown, AlreadyDecided };

    explicit EventStore(SQLite::Database& db) : db_(db) {}

    // The shop's events, the soonest to end first: one page, and the number of them.
    std::vector<Event> events(std::int64_t accountId, std::int64_t page, int pageSize);
    std::int64_t eventCount(std::int64_t accountId);
    std::optional<Event> event(std::int64_t accountId, std::int64_t eventId);
    // The event's sign-ups, newest first: one page (the count is the event's `signUps`).
    std::vector<SignUp> signUps(std::int64_t eventId, std::int64_t page, int pageSize);
    // The decision's state of a sign-up of the account's shop, if there is one.
    std::optional<int> decisionOf(std::int64_t accountId, std::int64_t signUpId);
    // Decides an undecided sign-up of the account's shop, in one statement, so two
    // decisions at once cannot both take it.
    Outcome decide(std::int64_t accountId, std::int64_t signUpId, Decision decision, std::int64_t now);

    // The sample data's pieces.
    void addListing(std::int64_t offerId, const std::string& icon, std::int64_t places, std::int64_t endsAt);
    void addSignUp(std::int64_t offerId, std::int64_t customerId, std::int64_t codeId, std::int64_t createdAt,
                   int decision);

private:
    SQLite::Database& db_;
};

}  // namespace demo
