// The event module's tables and its sample data (see README.md).
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <optional>
#include <string>

#include "EventModule.h"
#include "EventStore.h"
#include "shop/ShopModule.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// An event is an offer of kind 'event'; its listing (picture, places, end) is kept here. A
// sign-up is a customer's serial (a code of the event) with the merchant's decision.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE event_listings (
  offer_id INTEGER PRIMARY KEY REFERENCES offers(id),
  icon     TEXT NOT NULL,
  places   INTEGER NOT NULL CHECK (places >= 0),
  ends_at  INTEGER NOT NULL
);
CREATE TABLE event_signups (
  id          INTEGER PRIMARY KEY,
  offer_id    INTEGER NOT NULL REFERENCES offers(id),
  customer_id INTEGER NOT NULL REFERENCES customers(id),
  code_id     INTEGER NOT NULL UNIQUE REFERENCES codes(id),
  created_at  INTEGER NOT NULL,
  is_verify   INTEGER NOT NULL DEFAULT 0 CHECK (is_verify IN (0, 1, 2)),
  decided_at  INTEGER,
  decided_by  INTEGER REFERENCES accounts(id)
);
CREATE INDEX event_signups_by_event ON event_signups(offer_id, created_at);
)sql";

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

class SampleEvents {
public:
    SampleEvents(SQLite::Database& db, std::int64_t now) : db_(db), now_(now) {}

    std::int64_t customer(const char* name) {
        SQLite::Statement q(db_, "INSERT INTO customers (name) VALUES (?)");
        q.bind(1, name);
        q.exec();
        return db_.getLastInsertRowid();
    }

    // An event of the shop, valid at each of its stores.
    std::int64_t event(const char* name) {
        SQLite::Statement offer(db_, "INSERT INTO offers (supplier_id, kind, name) VALUES (?, 'event', ?)");
        offer.bind(1, sample::kShop);
        offer.bind(2, name);
        offer.exec();
        const std::int64_t id = db_.getLastInsertRowid();
        SQLite::Statement valid(db_,
                                "INSERT INTO offer_locations (offer_id, location_id) SELECT ?, id FROM "
                                "locations WHERE supplier_id = ?");
        valid.bind(1, id);
        valid.bind(2, sample::kShop);
        valid.exec();
        return id;
    }

    struct Code {
        std::int64_t id = 0;
        std::int64_t customer = 0;
    };
    // The code of a serial the shop's sample data already has, with its holder.
    std::optional<Code> existingCode(const char* serial) {
        SQLite::Statement q(db_, "SELECT id, COALESCE(customer_id, 0) FROM codes WHERE code = ?");
        q.bind(1, serial);
        if (!q.executeStep()) return std::nullopt;
        return Code{q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
    }

    std::int64_t newCode(std::int64_t eventId, const std::string& serial, std::int64_t customerId) {
        SQLite::Statement q(
            db_, "INSERT INTO codes (offer_id, code, uses_total, customer_id) VALUES (?, ?, 1, ?)");
        q.bind(1, eventId);
        q.bind(2, serial);
        q.bind(3, customerId);
        q.exec();
        return db_.getLastInsertRowid();
    }

    // `count` sign-ups of the event, newest first, deciding in turn undecided, approved,
    // refused; `kept` names the shop's own serials of the event and where they stand.
    void signUps(std::int64_t eventId, int count, const char* serialPrefix,
                 std::initializer_list<std::pair<int, const char*>> kept,
                 const std::vector<std::int64_t>& people) {
        EventStore store(db_);
        for (int i = 0; i < count; ++i) {
            std::optional<Code> code;
            for (const auto& [index, serial] : kept) {
                if (index == i) code = existingCode(serial);
            }
            if (!code || code->customer == 0) {
                const std::int64_t person = people[static_cast<std::size_t>(i) % people.size()];
                char serial[16];
                std::snprintf(serial, sizeof serial, "%s%04d", serialPrefix, i + 1);
                code = Code{newCode(eventId, serial, person), person};
            }
            store.addSignUp(eventId, code->customer, code->id, now_ - (i + 1) * 5 * kHour, i % 3);
        }
    }

private:
    SQLite::Database& db_;
    std::int64_t now_;
};

}  // namespace

std::vector<std::string_view> EventModule::schemaSteps() const {
    return {kStep1};
}

void EventModule::seed(SQLite::Database& db, const DemoSeed& seed) const {
    using namespace sample;
    if (!ShopStore(db).hasSampleShop()) return;
    SampleEvents events(db, seed.now);
    EventStore store(db);

    std::vector<std::int64_t> people;
    for (const char* name :
         {"孙悦", "周杰", "吴芳", "郑浩", "冯雪", "何琳", "高远", "林晓", "罗敏", "梁晨", "宋佳", "唐宁"}) {
        people.push_back(events.customer(name));
    }

    // 36 sign-ups (four pages), twelve in each state; the serials 3333 0000 0001 (undecided)
    // and 3333 0000 0002 (approved, and used at the store) among them.
    store.addListing(kBakingEvent, "baking.jpg", 40, seed.now + 10 * kDay);
    events.signUps(kBakingEvent, 36, "33330001", {{33, "333300000001"}, {34, "333300000002"}}, people);
    // 12 sign-ups (two pages), 3333 0000 0003 undecided among them.
    store.addListing(kTastingEvent, "tasting.jpg", 20, seed.now + 20 * kDay);
    events.signUps(kTastingEvent, 12, "33330002", {{9, "333300000003"}}, people);
    // An event nobody has signed up for yet.
    store.addListing(events.event("夏季新品试吃会"), "store.jpg", 20, seed.now + 30 * kDay);
}

}  // namespace demo
