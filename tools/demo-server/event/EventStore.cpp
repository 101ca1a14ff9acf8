/*
 * Holds the event queries. kEvents joins an event's offer to its listing and to the account's
 * shop, so every read is limited to the account's supplier, and an event without an event_listings
 * row is not seen. events, eventCount and event add ordering, a count wrapper or an id filter to
 * it. kOwnSignUp applies the same ownership check to one sign-up; decide's conditional update and
 * decisionOf both use it.
 */
#include "EventStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace demo {

namespace {

// The events an account sees, with their figures; binds the account at index 1.
constexpr const char* kEvents =
    "SELECT f.id, f.name, l.icon, l.places, "
    "(SELECT COUNT(*) FROM event_signups s WHERE s.offer_id = f.id), l.ends_at "
    "FROM offers f JOIN event_listings l ON l.offer_id = f.id "
    "JOIN accounts a ON a.supplier_id = f.supplier_id "
    "WHERE a.id = ? AND f.kind = 'event'";

// Reads the columns in kEvents' order. signUps counts every sign-up, whatever its decision.
EventStore::Event eventFrom(SQLite::Statement& q) {
    EventStore::Event e;
    e.id = q.getColumn(0).getInt64();
    e.name = q.getColumn(1).getString();
    e.icon = q.getColumn(2).getString();
    e.places = q.getColumn(3).getInt64();
    e.signUps = q.getColumn(4).getInt64();
    e.endsAt = q.getColumn(5).getInt64();
    return e;
}

// The sign-ups an account may decide: those of its own shop's events.
constexpr const char* kOwnSignUp =
    "id = ? AND offer_id IN (SELECT f.id FROM offers f JOIN accounts a ON a.supplier_id = f.supplier_id "
    "WHERE a.id = ? AND f.kind = 'event')";

}  // namespace

// Soonest end first, with id breaking ties. The account binds at index 1, so the page bounds take
// 2 and 3; page 2 of size 10 gives OFFSET 10.
std::vector<EventStore::Event> EventStore::events(std::int64_t accountId, std::int64_t page, int pageSize) {
    SQLite::Statement q(db_, std::string(kEvents) + " ORDER BY l.ends_at, f.id LIMIT ? OFFSET ?");
    q.bind(1, accountId);
    q.bind(2, pageSize);
    q.bind(3, (page - 1) * pageSize);
    std::vector<Event> out;
    while (q.executeStep()) out.push_back(eventFrom(q));
    return out;
}

std::int64_t EventStore::eventCount(std::int64_t accountId) {
    // Wrapping the same SELECT keeps the count equal to the rows that events pages through.
    SQLite::Statement q(db_, std::string("SELECT COUNT(*) FROM (") + kEvents + ")");
    q.bind(1, accountId);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

std::optional<EventStore::Event> EventStore::event(std::int64_t accountId, std::int64_t eventId) {
    // The extra AND keeps the account at index 1 and puts the event id at index 2.
    SQLite::Statement q(db_, std::string(kEvents) + " AND f.id = ?");
    q.bind(1, accountId);
    q.bind(2, eventId);
    if (!q.executeStep()) return std::nullopt;
    return eventFrom(q);
}

// Not scoped to an account; signUpList passes only the id of an event that event() returned.
// Newest first, with ties ordered by id.
std::vector<EventStore::SignUp> EventStore::signUps(std::int64_t eventId, std::int64_t page, int pageSize) {
    SQLite::Statement q(db_,
                        "SELECT s.id, c.name, s.created_at, s.is_verify FROM event_signups s "
                        "JOIN customers c ON c.id = s.customer_id WHERE s.offer_id = ? "
                        "ORDER BY s.created_at DESC, s.id DESC LIMIT ? OFFSET ?");
    q.bind(1, eventId);
    q.bind(2, pageSize);
    q.bind(3, (page - 1) * pageSize);
    std::vector<SignUp> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
                       q.getColumn(3).getInt()});
    }
    return out;
}

std::optional<int> EventStore::decisionOf(std::int64_t accountId, std::int64_t signUpId) {
    SQLite::Statement q(db_, std::string("SELECT is_verify FROM event_signups WHERE ") + kOwnSignUp);
    // kOwnSignUp binds the sign-up id before the account, hence this order.
    q.bind(1, signUpId);
    q.bind(2, accountId);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt();
}

// The is_verify = 0 condition makes the update the only check: a second decision, or a sign-up of
// another shop, changes no row. Only then does decisionOf look again, so a sign-up that exists but
// is already decided is AlreadyDecided, and anything else is Unknown.
EventStore::Outcome EventStore::decide(std::int64_t accountId, std::int64_t signUpId, Decision decision,
                                       std::int64_t now) {
    SQLite::Statement update(db_, std::string("UPDATE event_signups SET is_verify = ?, decided_at = ?, "
                                              "decided_by = ? WHERE is_verify = 0 AND ") +
                                      kOwnSignUp);
    // Indexes 4 and 5 are kOwnSignUp's id and account. The decision's numeric value is stored as
    // is_verify, which the CHECK limits to 0, 1 or 2.
    update.bind(1, static_cast<int>(decision));
    update.bind(2, now);
    update.bind(3, accountId);
    update.bind(4, signUpId);
    update.bind(5, accountId);
    if (update.exec() == 1) return Outcome::Done;
    return decisionOf(accountId, signUpId) ? Outcome::AlreadyDecided : Outcome::Unknown;
}

void EventStore::addListing(std::int64_t offerId, const std::string& icon, std::int64_t places,
                            std::int64_t endsAt) {
    SQLite::Statement q(db_,
                        "INSERT INTO event_listings (offer_id, icon, places, ends_at) VALUES (?, ?, ?, ?)");
    q.bind(1, offerId);
    q.bind(2, icon);
    q.bind(3, places);
    q.bind(4, endsAt);
    q.exec();
}

// decision goes straight into is_verify; the seed passes i % 3, so each of the three states
// appears.
void EventStore::addSignUp(std::int64_t offerId, std::int64_t customerId, std::int64_t codeId,
                           std::int64_t createdAt, int decision) {
    SQLite::Statement q(db_,
                        "INSERT INTO event_signups (offer_id, customer_id, code_id, created_at, is_verify) "
                        "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, offerId);
    q.bind(2, customerId);
    q.bind(3, codeId);
    q.bind(4, createdAt);
    q.bind(5, decision);
    q.exec();
}

}  // namespace demo
